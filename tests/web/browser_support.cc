/*
 * Finds a Chromium and drives it headless, either once to print a page's DOM or as a child process
 * that exchanges DevTools messages over two pipes. Browser's constructor starts the child, makes a
 * page and attaches to it, and the session id it gets ties later calls to that page. Those calls
 * write one message and read until its answer comes, noting the events that arrive meanwhile so
 * that open can look for the page load among them. Images and PDFs arrive as base64 text, and
 * read_png turns PNG bytes into pixels that can be compared.
 */
#include "web/browser_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "tools/tool_test_support.h"

namespace web_tests {

using tool_tests::Json;

namespace {

// Directories can pass the X_OK test too, hence the check for a regular file.
bool executable(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

// The environment setting wins and is returned without a look at the file; set but empty, it
// counts as not set. Otherwise the folders of PATH are tried in order, both names in one folder
// before the next folder. An empty result means none was found.
std::string find_chromium() {
    if (const char* setting = std::getenv("HOMEBOOKS_CHROMIUM"); setting && *setting)
        return setting;
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        for (const char* name : {"chromium", "chromium-browser"}) {
            const std::string candidate = folder + "/" + name;
            if (executable(candidate)) return candidate;
        }
    }
    return "";
}

std::vector<std::string> chromium_flags(const std::string& profile) {
    std::vector<std::string> flags = {"--headless",
                                      "--disable-gpu",
                                      "--disable-quic",
                                      "--no-first-run",
                                      "--disable-background-networking",
                                      "--disable-component-update",
                                      "--disable-sync",
                                      "--hide-scrollbars",
                                      "--user-data-dir=" + profile};
    // Chromium will not start as root with its sandbox; nobody else needs it turned off.
    if (::geteuid() == 0) flags.push_back("--no-sandbox");
    return flags;
}

// Only standard output is handed back: the exit code and the error text are dropped, so a failed
// start looks like an empty page.
std::string dump_dom(const std::string& chromium, const std::string& profile,
                     const std::string& url) {
    std::vector<std::string> args = chromium_flags(profile);
    args.push_back("--dump-dom");
    args.push_back(url);
    tool_tests::RunResult run = tool_tests::run_program(chromium, args);
    return run.out;
}

// No failure throws: the constructor just returns early, and session_ is filled only when both the
// creating and the attaching of the page were answered with an object.
Browser::Browser(const std::string& chromium, const std::string& profile) {
    int to[2], from[2];
    if (::pipe(to) != 0 || ::pipe(from) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
        // The pipe's ends as the DevTools protocol wants them: fd 3 to read, fd 4 to write
        // (moved out of the way first: either may be 3 or 4 already).
        const int reading = ::fcntl(to[0], F_DUPFD, 10);
        const int writing = ::fcntl(from[1], F_DUPFD, 10);
        ::dup2(reading, 3);
        ::dup2(writing, 4);
        // The child must not keep the parent's ends: holding the write end of its own input, it
        // would never see end of file there. Numbers 3 and 4 are spared because they are now the
        // protocol's pipes, whatever they were before.
        for (int fd : {to[0], to[1], from[0], from[1], reading, writing}) {
            if (fd > 4) ::close(fd);
        }
        const int null_fd = ::open("/dev/null", O_RDWR);
        ::dup2(null_fd, 0);
        ::dup2(null_fd, 1);
        ::dup2(null_fd, 2);
        std::vector<std::string> args = {chromium};
        for (const std::string& flag : chromium_flags(profile)) args.push_back(flag);
        args.push_back("--remote-debugging-pipe");
        args.push_back("about:blank");
        // Pointers are taken only once args is complete, since a later push_back could move the
        // strings.
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execv(chromium.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(to[0]);
    ::close(from[1]);
    // With the child's ends closed on this side, reading gives end of file once the browser is
    // gone.
    to_browser_ = to[1];
    from_browser_ = from[0];
    // There is no session yet, so this call and the next go to the browser itself. "flatten" lets
    // later messages carry the session id beside their method, which is how call sends it.
    const Json target = call("Target.createTarget", "{\"url\":\"about:blank\"}", false);
    if (target.kind != Json::kObject) return;
    const Json attached =
        call("Target.attachToTarget",
             "{\"targetId\":" + json_quoted(target["targetId"].text) + ",\"flatten\":true}", false);
    if (attached.kind != Json::kObject) return;
    session_ = attached["sessionId"].text;
    // Page events, among them the load event that open waits for, are sent only after this.
    call("Page.enable", "{}");
}

Browser::~Browser() {
    if (to_browser_ >= 0) ::close(to_browser_);
    if (from_browser_ >= 0) ::close(from_browser_);
    // A failed fork leaves -1 here, and kill with -1 would signal every process the user may
    // signal. The wait keeps the ended child from staying behind as a zombie.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

// Messages end in a zero byte, and one read may bring half a message or several, so what is left
// over stays in pending_ for the next call. The time limit covers the whole call, but a message
// already complete in pending_ is returned without waiting. False means the time ran out, the pipe
// closed or reading failed.
bool Browser::read_message(Json* message, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        const size_t end = pending_.find('\0');
        if (end != std::string::npos) {
            const std::string text = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            std::string error;
            *message = Json{};  // the reader adds to what it is given
            // Text that does not parse is dropped and the next message is tried.
            if (tool_tests::parse_json(text, message, &error)) return true;
            continue;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{.fd = from_browser_, .events = POLLIN, .revents = 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        char buffer[65536];
        const ssize_t n = ::read(from_browser_, buffer, sizeof buffer);
        if (n <= 0) return false;
        pending_.append(buffer, static_cast<size_t>(n));
    }
}

// params must be JSON text already, as it is put in unquoted. An empty Json comes back when the
// message could not be written whole or no answer came, which is why callers check for kObject.
Json Browser::call(const std::string& method, const std::string& params, bool in_session) {
    const int id = next_id_++;
    std::string message = "{\"id\":" + std::to_string(id) + ",\"method\":" + json_quoted(method) +
                          ",\"params\":" + params;
    if (in_session) message += ",\"sessionId\":" + json_quoted(session_);
    message += "}";
    message.push_back('\0');
    if (to_browser_ < 0 || ::write(to_browser_, message.data(), message.size()) !=
                               static_cast<ssize_t>(message.size())) {
        return Json{};
    }
    Json answer;
    // The 30 seconds apply to each message, so a browser that keeps sending events can hold the
    // call longer.
    while (read_message(&answer, 30)) {
        if (answer["method"].kind == Json::kString) {
            events_.push_back(answer["method"].text);
            continue;
        }
        // An answer with another id, such as a late one to a call that gave up, is passed over.
        if (answer["id"].kind == Json::kNumber && static_cast<int>(answer["id"].number) == id) {
            return answer["result"];
        }
    }
    return Json{};
}

// A scale factor of 1 makes one CSS pixel one image pixel, so a screenshot is as wide as the width
// given here.
bool Browser::resize(int width, int height, bool mobile) {
    return call("Emulation.setDeviceMetricsOverride",
                "{\"width\":" + std::to_string(width) + ",\"height\":" + std::to_string(height) +
                    ",\"deviceScaleFactor\":1,\"mobile\":" + (mobile ? "true" : "false") + "}")
               .kind == Json::kObject;
}

bool Browser::emulate_media(const std::string& media) {
    return call("Emulation.setEmulatedMedia", "{\"media\":" + json_quoted(media) + "}").kind ==
           Json::kObject;
}

// Events noted for an earlier page are forgotten first, or its load would pass for this one's. A
// page that could not be reached is still answered, but with an errorText.
bool Browser::open(const std::string& url) {
    events_.clear();
    const Json navigated = call("Page.navigate", "{\"url\":" + json_quoted(url) + "}");
    if (navigated.kind != Json::kObject || navigated["errorText"].kind == Json::kString)
        return false;
    // The load event may have come before the answer to Page.navigate, in which case call has
    // already taken it off the pipe and only events_ knows of it.
    for (const std::string& event : events_) {
        if (event == "Page.loadEventFired") return true;
    }
    Json message;
    while (read_message(&message, 30)) {
        if (message["method"].text == "Page.loadEventFired") return true;
    }
    return false;
}

// call has already taken off the answer's outer "result"; the one here describes the value. For
// 1+1 it holds a type of "number" and a value of 2, and the 2 is returned.
Json Browser::evaluate(const std::string& expression) {
    const Json result = call("Runtime.evaluate", "{\"expression\":" + json_quoted(expression) +
                                                     ",\"returnByValue\":true}");
    return result["result"]["value"];
}

std::string Browser::screenshot() {
    return base64_decoded(call("Page.captureScreenshot", "{\"format\":\"png\"}")["data"].text);
}

std::string Browser::print_pdf() {
    return base64_decoded(call("Page.printToPDF", "{\"printBackground\":false}")["data"].text);
}

std::string json_quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Each character adds 6 bits, and a byte is taken off the top whenever 8 are waiting. "TWE=" gives
// M after two characters (12 bits, 4 left) and a after the third (10 bits, 2 left); the "=" is
// skipped like any character outside the alphabet, and the last 2 bits are dropped.
std::string base64_decoded(const std::string& text) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::string out;
    uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        const int v = value(c);
        if (v < 0) continue;
        // Old bits run off the top of the 32 harmlessly, as no more than the lowest 12 are still
        // needed.
        bits = bits << 6 | static_cast<uint32_t>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>(bits >> count & 0xFF);
        }
    }
    return out;
}

namespace {

// PNG stores numbers high byte first: 00 00 01 00 is 256. The caller makes sure that four bytes
// are there.
uint32_t big_endian(const std::string& bytes, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

// Picks whichever of left, up and corner is nearest to left + up - corner, ties going to left,
// then up. For 10, 20 and 12 the estimate is 18, at distances 8, 2 and 6, so 20 is chosen.
int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

}  // namespace

// Each pixel comes out as 0xRRGGBB, row by row from the top. On failure the width and height may
// already have been set.
bool read_png(const std::string& bytes, Picture* picture, std::string* error) {
    // The 33 bytes are the signature (8) and a whole IHDR chunk (25: length, type, 13 of data,
    // checksum).
    if (bytes.size() < 33 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) {
        *error = "not a PNG";
        return false;
    }
    std::string data;
    int depth = 0, colour = 0;
    for (size_t at = 8; at + 8 <= bytes.size();) {
        const uint32_t length = big_endian(bytes, at);
        const std::string type = bytes.substr(at + 4, 4);
        // A chunk has 12 bytes around its data: length and type before, checksum after. The
        // checksum is not compared, and a chunk running past the end stops the walk.
        if (at + 12 + length > bytes.size()) break;
        if (type == "IHDR") {
            picture->width = static_cast<int>(big_endian(bytes, at + 8));
            picture->height = static_cast<int>(big_endian(bytes, at + 12));
            depth = static_cast<unsigned char>(bytes[at + 16]);
            colour = static_cast<unsigned char>(bytes[at + 17]);
        } else if (type == "IDAT") {
            // The IDAT chunks are pieces of one zlib stream, so they are joined before inflating.
            data += bytes.substr(at + 8, length);
        }
        at += 12 + length;
    }
    // A file without an IHDR is turned away here too, its depth still being 0.
    if (depth != 8 || (colour != 2 && colour != 6)) {
        *error = "not 8-bit RGB or RGBA";
        return false;
    }
    const size_t channels = colour == 6 ? 4 : 3;
    const size_t stride = static_cast<size_t>(picture->width) * channels;
    // Every row is led by a byte naming its filter: an RGB picture 2 wide and 3 high has a stride
    // of 6 and inflates to 7 * 3 = 21 bytes.
    std::string raw((stride + 1) * static_cast<size_t>(picture->height), '\0');
    uLongf raw_size = raw.size();
    if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &raw_size,
                   reinterpret_cast<const Bytef*>(data.data()), data.size()) != Z_OK ||
        raw_size != raw.size()) {
        *error = "its image data does not inflate";
        return false;
    }
    // The row above the first counts as all zeros.
    std::vector<uint8_t> previous(stride, 0), row(stride);
    picture->pixels.clear();
    for (int y = 0; y < picture->height; ++y) {
        const size_t start = static_cast<size_t>(y) * (stride + 1);
        const int filter = static_cast<unsigned char>(raw[start]);
        for (size_t x = 0; x < stride; ++x) {
            const int value = static_cast<unsigned char>(raw[start + 1 + x]);
            // Left means the same channel one pixel back, taken from the bytes already rebuilt;
            // the first pixel of a row has 0 there.
            const int left = x >= channels ? row[x - channels] : 0;
            const int up = previous[x];
            const int corner = x >= channels ? previous[x - channels] : 0;
            const int predicted = filter == 1   ? left
                                  : filter == 2 ? up
                                  : filter == 3 ? (left + up) / 2
                                  : filter == 4 ? paeth(left, up, corner)
                                                : 0;
            // The sum wraps at 256, as the filters require: 250 + 10 gives 4.
            row[x] = static_cast<uint8_t>(value + predicted);
        }
        // Alpha, when there is one, is stepped over and left out of the pixel.
        for (size_t x = 0; x < stride; x += channels) {
            picture->pixels.push_back(static_cast<uint32_t>(row[x]) << 16 |
                                      static_cast<uint32_t>(row[x + 1]) << 8 | row[x + 2]);
        }
        previous = row;
    }
    return true;
}

}  // namespace web_tests
