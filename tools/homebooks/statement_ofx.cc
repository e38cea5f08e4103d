// OFX and QFX statements, read with libofx. An OFX 1.x file is a header of KEY:VALUE lines and
// SGML, a 2.x file XML with an <?OFX ...?> processing instruction; QFX is OFX with Intuit's own
// elements (INTU.BID, ...), which libofx passes over. What is read of it:
//
//   <STMTRS> or <CCSTMTRS>      one bank or credit card statement (investment ones are refused)
//     <CURDEF>GBP               the currency
//     <BANKACCTFROM> or <CCACCTFROM> <BANKID>, <ACCTID>: the account
//     <BANKTRANLIST>
//       <STMTTRN>               one transaction each:
//         <DTPOSTED>20240131120000.000[-5:EST]   the date (its first eight digits)
//         <TRNAMT>-12.50        the amount, negative for money out
//         <FITID>...            the bank's unique name for it
//         <CHECKNUM> <REFNUM>   the reference
//         <NAME> <MEMO>         the details
//     <LEDGERBAL> <BALAMT> <DTASOF>   the balance at the end of the statement
//
// Dates are taken as written: libofx would turn a date with a time and zone into a moment and
// so move it to the next or previous day in some zones. Every <DT...> value is therefore cut to
// its eight digits before libofx reads the file (libofx takes a date without a time as 10:59
// UTC of that day, which gives the day back whatever the local zone). libofx reads from a file:
// the adjusted bytes go to a private temporary file, removed at once. libofx reports faults only
// on standard error, so it is pointed at a temporary file while libofx runs and its first fault
// is what the user is told, with its line in the file.
#include <libofx/libofx.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>

#include "tools/homebooks/message_text.h"
#include "tools/homebooks/statement_readers.h"
#include "tools/homebooks/stored_text.h"

namespace homebooks {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The bytes with every <DT...> element's value cut to its date: "<DTPOSTED>20240131120000.000
// [-5:EST]" becomes "<DTPOSTED>20240131". Lines stay where they were.
std::string dates_as_written(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        size_t tag = bytes.find("<DT", i);
        if (tag == std::string::npos) break;
        size_t close = bytes.find('>', tag);
        if (close == std::string::npos) break;
        out.append(bytes, i, close + 1 - i);
        size_t value = close + 1;
        size_t digits = value;
        while (digits < bytes.size() && is_digit(bytes[digits])) ++digits;
        if (digits - value < 8) {
            i = value;
            continue;
        }
        out.append(bytes, value, 8);
        size_t end = value + 8;
        while (end < bytes.size() && (is_digit(bytes[end]) || bytes[end] == '.')) ++end;
        if (end < bytes.size() && bytes[end] == '[') {
            size_t zone_end = bytes.find(']', end);
            if (zone_end != std::string::npos && bytes.find('\n', end) > zone_end)
                end = zone_end + 1;
        }
        i = end;
    }
    out.append(bytes, i, std::string::npos);
    return out;
}

// The lines of the file on which each <STMTTRN> starts, in order: libofx hands the
// transactions over in the same order.
std::vector<int> transaction_lines(const std::string& bytes) {
    std::vector<int> lines;
    int line = 1;
    size_t counted_to = 0;
    for (size_t at = bytes.find("<STMTTRN>"); at != std::string::npos;
         at = bytes.find("<STMTTRN>", at + 1)) {
        for (; counted_to < at; ++counted_to) {
            if (bytes[counted_to] == '\n') ++line;
        }
        lines.push_back(line);
    }
    return lines;
}

// The number of lines before the one holding <OFX>: libofx numbers an SGML file's lines from
// there (it drops the header), an XML file's from its first line.
int lines_before_body(const std::string& bytes) {
    if (bytes.find("<?xml") != std::string::npos || bytes.find("<?XML") != std::string::npos) {
        return 0;
    }
    size_t body = bytes.find("<OFX>");
    if (body == std::string::npos) return 0;
    int lines = 0;
    for (size_t i = 0; i < body; ++i) {
        if (bytes[i] == '\n') ++lines;
    }
    return lines;
}

std::string date_of(time_t moment) {
    std::tm day{};
    gmtime_r(&moment, &day);
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d", (day.tm_year + 1900) % 10000,
                  (day.tm_mon + 1) % 100, day.tm_mday % 100);
    return text;
}

// A temporary file of this process's own, removed when it goes.
class TemporaryFile {
  public:
    TemporaryFile() {
        const char* dir = std::getenv("TMPDIR");
        path_ = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/homebooks-XXXXXX";
        fd_ = mkstemp(path_.data());
    }
    ~TemporaryFile() {
        if (fd_ >= 0) {
            close(fd_);
            unlink(path_.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool made() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    const std::string& path() const { return path_; }

    bool write_all(const std::string& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }

    std::string read_all() {
        std::string bytes;
        char buffer[4096];
        off_t at = 0;
        for (;;) {
            ssize_t n = pread(fd_, buffer, sizeof buffer, at);
            if (n <= 0) break;
            bytes.append(buffer, static_cast<size_t>(n));
            at += n;
        }
        return bytes;
    }

  private:
    std::string path_;
    int fd_ = -1;
};

// Standard error pointed at a file while it lives.
class StandardErrorTo {
  public:
    explicit StandardErrorTo(int fd) {
        std::cerr.flush();
        std::fflush(stderr);
        saved_ = dup(2);
        if (saved_ >= 0) dup2(fd, 2);
    }
    ~StandardErrorTo() {
        std::cerr.flush();
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, 2);
            close(saved_);
        }
    }
    StandardErrorTo(const StandardErrorTo&) = delete;
    StandardErrorTo& operator=(const StandardErrorTo&) = delete;

  private:
    int saved_ = -1;
};

// libofx's first fault in words, with its line in the file: "line 12: element "X" undefined".
std::string first_fault(const std::string& messages, int line_offset) {
    size_t at = messages.find("LibOFX ERROR:");
    if (at == std::string::npos) return "libofx could not read it";
    std::string text = messages.substr(at + 13);
    text = text.substr(text.find_first_not_of(' '));
    size_t end = text.find('\n');
    std::string first = text.substr(0, end);
    // OpenSP's own words follow on the next line: "/tmp/file:LINE:COLUMN:E: words".
    if (first.find("OpenSP parser") != std::string::npos && end != std::string::npos) {
        std::string detail = text.substr(end + 1, text.find('\n', end + 1) - end - 1);
        size_t e = detail.find(":E: ");
        size_t colon = detail.rfind(':', e == std::string::npos ? 0 : e - 1);
        size_t line_start = colon == std::string::npos ? 0 : detail.rfind(':', colon - 1);
        if (e != std::string::npos && line_start != std::string::npos) {
            int line = std::atoi(detail.c_str() + line_start + 1);
            return "line " + std::to_string(line + line_offset) + ": " + detail.substr(e + 4);
        }
    }
    size_t occurred = text.find("(Above message occurred on Line ");
    if (occurred != std::string::npos) {
        int line = std::atoi(text.c_str() + occurred + 32);
        return "line " + std::to_string(line + line_offset) + ": " + first;
    }
    return first;
}

// What the callbacks gather.
struct OfxGathered {
    std::vector<int> lines;  // of the <STMTTRN>s
    size_t next_line = 0;
    std::vector<StatementLine> transactions;
    std::string fault;  // the first transaction that cannot be an entry
    int accounts = 0;
    bool investment = false;
    std::string account;
    bool statement = false;
    std::string currency;
    std::optional<StatementBalance> ledger;
};

int on_account(const OfxAccountData data, void* context) {
    auto* gathered = static_cast<OfxGathered*>(context);
    ++gathered->accounts;
    if (data.account_type_valid && data.account_type == OfxAccountData::OFX_INVESTMENT) {
        gathered->investment = true;
    }
    if (data.account_id_valid) gathered->account = data.account_id;
    return 0;
}

int on_statement(const OfxStatementData data, void* context) {
    auto* gathered = static_cast<OfxGathered*>(context);
    gathered->statement = true;
    if (data.currency_valid) gathered->currency = data.currency;
    if (data.ledger_balance_valid) {
        StatementBalance balance;
        balance.cents = std::llround(data.ledger_balance * 100.0);
        if (data.ledger_balance_date_valid) balance.date = date_of(data.ledger_balance_date);
        gathered->ledger = balance;
    }
    return 0;
}

int on_transaction(const OfxTransactionData data, void* context) {
    auto* gathered = static_cast<OfxGathered*>(context);
    StatementLine line;
    size_t index = gathered->next_line++;
    line.line = index < gathered->lines.size() ? gathered->lines[index] : 0;
    const std::string where = "line " + std::to_string(line.line) + ": ";
    auto fault = [&](const std::string& message) {
        if (gathered->fault.empty()) gathered->fault = where + message;
        return 0;
    };
    if (!data.date_posted_valid) return fault("a transaction without its date (DTPOSTED)");
    if (!data.amount_valid) return fault("a transaction without its amount (TRNAMT)");
    double cents = std::round(data.amount * 100.0);
    if (std::fabs(data.amount * 100.0 - cents) > 1e-6) {
        return fault("amount " + std::to_string(data.amount) + " has more than two decimals");
    }
    if (cents > static_cast<double>(kMaxEntryCents) ||
        cents < -static_cast<double>(kMaxEntryCents)) {
        return fault("amount too large for an entry (at most 99999.99)");
    }
    line.date = date_of(data.date_posted);
    line.cents = static_cast<int64_t>(cents);
    std::string name = data.name_valid ? data.name : "";
    line.memo = data.memo_valid ? data.memo : "";
    line.details = name.find_first_not_of(' ') == std::string::npos ? line.memo : name;
    if (data.check_number_valid && data.check_number[0] != '\0') {
        line.reference = data.check_number;
    } else if (data.reference_number_valid) {
        line.reference = data.reference_number;
    }
    if (data.fi_id_valid) line.fitid = data.fi_id;
    for (const std::string* text : {&line.details, &line.memo, &line.reference, &line.fitid}) {
        if (!valid_utf8(*text)) return fault("text that is not UTF-8 after libofx read it");
    }
    gathered->transactions.push_back(std::move(line));
    return 0;
}

}  // namespace

bool read_ofx_statement(const std::string& bytes, Statement* statement, std::string* error) {
    TemporaryFile input;
    TemporaryFile messages;
    if (!input.made() || !messages.made() || !input.write_all(dates_as_written(bytes))) {
        *error = "a temporary file for libofx could not be written";
        return false;
    }
    OfxGathered gathered;
    gathered.lines = transaction_lines(bytes);
    LibofxContextPtr context = libofx_get_new_context();
    ofx_set_account_cb(context, on_account, &gathered);
    ofx_set_statement_cb(context, on_statement, &gathered);
    ofx_set_transaction_cb(context, on_transaction, &gathered);
    int result = 0;
    {
        StandardErrorTo capture(messages.fd());
        result = libofx_proc_file(context, input.path().c_str(), OFX);
    }
    libofx_free_context(context);
    std::string said = messages.read_all();
    if (result != 0 || said.find("LibOFX ERROR:") != std::string::npos) {
        *error = "not an OFX file libofx reads: " +
                 shown_text(first_fault(said, lines_before_body(bytes)));
        return false;
    }
    if (!gathered.fault.empty()) {
        *error = gathered.fault;
        return false;
    }
    if (gathered.investment) {
        *error = "an investment statement: only bank and credit card statements are read";
        return false;
    }
    if (gathered.accounts > 1) {
        *error = "statements of " + counted(static_cast<uint64_t>(gathered.accounts), "account") +
                 " in one file: download one account to a file";
        return false;
    }
    if (!gathered.statement) {
        *error = "no bank or credit card statement (STMTRS or CCSTMTRS) in it";
        return false;
    }
    statement->account = gathered.account;
    statement->currency = gathered.currency;
    statement->lines = std::move(gathered.transactions);
    statement->closing = gathered.ledger;
    return true;
}

}  // namespace homebooks
