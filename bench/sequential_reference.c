/* The limit of the data for the summing reports: one sequential pass over a table's mapped records
 * adding the received and paid amounts (NETRECD, NETPAID, read as whole cents) per value of one or
 * two key fields, and with a flag field (REC) the received less paid of the flagged records too.
 * The report benchmarks time it as a whole process beside each summing report, on the same file.
 *
 *   sequential_reference TABLE.DBF KEY[,KEY2] [FLAG]
 *
 * Prints the number of groups and the totals (so that the work cannot be left out), and on the
 * last line "pass_seconds=S": the pass alone, from opening the file to the last addition.
 * Plain C, no table layer: the file header gives the field offsets, a field's text is read as
 * blanks, an optional sign and digits with two decimals (anything else counts as 0). */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

enum { kMaxKeys = 2, kGroups = 4096, kOffset = 2048 };

struct Field {
    int offset;
    int length;
};

struct Sums {
    int64_t received[kGroups];
    int64_t paid[kGroups];
    int64_t flagged[kGroups];
    int seen[kGroups];
};

static struct Sums sums[kMaxKeys];

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static int find_field(const uint8_t* header, int header_length, const char* name,
                      struct Field* out) {
    int offset = 1;
    for (int at = 32; at + 32 <= header_length && header[at] != 0x0D; at += 32) {
        int length = header[at + 16];
        if (strncmp((const char*)header + at, name, 11) == 0) {
            out->offset = offset;
            out->length = length;
            return 1;
        }
        offset += length;
    }
    return 0;
}

/* Blanks, an optional '-', digits, '.', two digits: whole cents. */
static int64_t cents(const char* text, int length) {
    int at = 0;
    while (at < length && text[at] == ' ') ++at;
    int negative = at < length && text[at] == '-';
    if (negative) ++at;
    int64_t value = 0;
    for (; at < length; ++at) {
        char c = text[at];
        if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

static int whole(const char* text, int length) {
    int at = 0;
    while (at < length && text[at] == ' ') ++at;
    int negative = at < length && text[at] == '-';
    if (negative) ++at;
    int value = 0;
    for (; at < length && text[at] >= '0' && text[at] <= '9'; ++at) value = value * 10 + (text[at] - '0');
    return negative ? -value : value;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: %s TABLE.DBF KEY[,KEY2] [FLAG]\n", argv[0]);
        return 1;
    }
    double start = now();
    int fd = open(argv[1], O_RDONLY);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || st.st_size < 32) {
        perror(argv[1]);
        return 1;
    }
    const uint8_t* file = mmap(NULL, (size_t)st.st_size, PROT_READ, MAP_SHARED, fd, 0);
    if (file == MAP_FAILED) {
        perror("mmap");
        return 1;
    }
    uint32_t records = (uint32_t)file[4] | (uint32_t)file[5] << 8 | (uint32_t)file[6] << 16 |
                       (uint32_t)file[7] << 24;
    int header_length = file[8] | file[9] << 8;
    int record_length = file[10] | file[11] << 8;
    struct Field received, paid, flag, keys[kMaxKeys];
    int key_count = 0;
    char names[64];
    snprintf(names, sizeof names, "%s", argv[2]);
    for (char* name = strtok(names, ","); name && key_count < kMaxKeys; name = strtok(NULL, ",")) {
        if (!find_field(file, header_length, name, &keys[key_count++])) return 1;
    }
    int flagged = argc > 3;
    if (!find_field(file, header_length, "NETRECD", &received) ||
        !find_field(file, header_length, "NETPAID", &paid) ||
        (flagged && !find_field(file, header_length, argv[3], &flag))) {
        fprintf(stderr, "%s: fields not found\n", argv[1]);
        return 1;
    }
    const char* record = (const char*)file + header_length;
    for (uint32_t r = 0; r < records; ++r, record += record_length) {
        int64_t in = cents(record + received.offset, received.length);
        int64_t out = cents(record + paid.offset, paid.length);
        int64_t marked = flagged && whole(record + flag.offset, flag.length) != 0 ? in - out : 0;
        for (int k = 0; k < key_count; ++k) {
            int g = whole(record + keys[k].offset, keys[k].length) + kOffset;
            if (g < 0 || g >= kGroups) g = 0;
            struct Sums* s = &sums[k];
            s->received[g] += in;
            s->paid[g] += out;
            s->flagged[g] += marked;
            s->seen[g] = 1;
        }
    }
    double seconds = now() - start;
    for (int k = 0; k < key_count; ++k) {
        int groups = 0;
        int64_t in = 0, out = 0, marked = 0;
        for (int g = 0; g < kGroups; ++g) {
            groups += sums[k].seen[g];
            in += sums[k].received[g];
            out += sums[k].paid[g];
            marked += sums[k].flagged[g];
        }
        printf("key=%d groups=%d received=%lld paid=%lld flagged=%lld\n", k, groups,
               (long long)in, (long long)out, (long long)marked);
    }
    printf("pass_seconds=%.6f\n", seconds);
    return 0;
}
