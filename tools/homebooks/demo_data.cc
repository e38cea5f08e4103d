#include "tools/homebooks/demo_data.h"

#include <cstdio>
#include <string>

#include "tools/homebooks/synthetic.h"

namespace homebooks {

namespace {

bool is_accounts(const books::ProgramSchema& program) {
    return program.program == "accounts";
}

struct DemoName {
    const char* name;
    const char* address[4];
    int account;
    int nominal;
};

// accounts: 1-99 books, 101-499 sales, 500-999 purchases; nominal codes of three digits.
const DemoName kAccountsNames[] = {
    {"Bank Current", {"Northern Bank", "High Street", "Brenmoor", ""}, 1, 0},
    {"Cash", {"", "", "", ""}, 2, 0},
    {"Building Soc", {"Brenmoor BS", "Market Place", "Brenmoor", ""}, 3, 0},
    {"M Jones", {"Lodger", "14 Mill Lane", "Brenmoor", ""}, 101, 0},
    {"P Clarke", {"Car share", "3 Beck Road", "Brenmoor", ""}, 102, 0},
    {"Northern Power", {"PO Box 12", "Leeds", "", ""}, 500, 0},
    {"City Gas", {"Gas House", "Bradford", "", ""}, 501, 0},
    {"Aqua Water", {"Reservoir Road", "Halifax", "", ""}, 502, 0},
    {"Salary", {"", "", "", ""}, 0, 100},
    {"Rent Received", {"", "", "", ""}, 0, 110},
    {"Lift Shares", {"", "", "", ""}, 0, 120},
    {"Interest", {"", "", "", ""}, 0, 130},
    {"Food", {"", "", "", ""}, 0, 200},
    {"Fuel", {"", "", "", ""}, 0, 210},
    {"Electricity", {"", "", "", ""}, 0, 220},
    {"Gas", {"", "", "", ""}, 0, 230},
    {"Water", {"", "", "", ""}, 0, 240},
    {"Council Tax", {"", "", "", ""}, 0, 250},
    {"Insurance", {"", "", "", ""}, 0, 260},
    {"Clothing", {"", "", "", ""}, 0, 270},
    {"Leisure", {"", "", "", ""}, 0, 280},
    {"Sales Control", {"", "", "", ""}, 0, 880},
    {"Purch Control", {"", "", "", ""}, 0, 881},
    {"Transfers", {"", "", "", ""}, 0, 882},
};

// cashbook: books 1-9, nominal codes of two digits: receipts from 1, payments from 10, the
// transfers between the household's own books on 20 and the balances the year began with on 30.
const DemoName kCashbookNames[] = {
    {"Bank Current", {}, 1, 0}, {"Cash", {}, 2, 0},         {"Savings", {}, 3, 0},
    {"Salary", {}, 0, 1},       {"Interest", {}, 0, 2},     {"Child Benefit", {}, 0, 3},
    {"Food", {}, 0, 10},        {"Fuel", {}, 0, 11},        {"Electricity", {}, 0, 12},
    {"Gas", {}, 0, 13},         {"Council Tax", {}, 0, 14}, {"Water", {}, 0, 15},
    {"Insurance", {}, 0, 16},   {"Clothing", {}, 0, 17},    {"Leisure", {}, 0, 18},
    {"Repairs", {}, 0, 19},     {"Transfers", {}, 0, 20},   {"Brought Forward", {}, 0, 30},
};

// One entry of the demonstration year.
struct Entry {
    std::string ref;
    int account;
    int day;
    const char* details;
    double received;
    double paid;
    int nominal;
    bool reconciled;
};

class EntryWriter {
  public:
    // Reconciled entries of December dated on or after the day are still outstanding at the end
    // of the year; the earlier ones went through in December.
    EntryWriter(const books::ProgramSchema& program, const RecordSink& sink,
                int outstanding_from_day)
        : program_(program),
          sink_(sink),
          record_(program.entries),
          outstanding_from_day_(outstanding_from_day) {}

    void write(int month, const Entry& e) {
        char date[32];  // room for any int, so the compiler sees nothing cut; months are 1-12
        std::snprintf(date, sizeof date, "2024%02d%02d", month, e.day);
        record_.clear();
        record_.set_text("REF", e.ref.c_str());
        record_.set_number(program_.entries_book_field.c_str(), e.account);
        record_.set_text("DATE", date);
        record_.set_text("DETAILS", e.details);
        record_.set_number("NETRECD", e.received);
        record_.set_number("NETPAID", e.paid);
        record_.set_number("NL_NO", e.nominal);
        bool cleared = e.reconciled && (month < 12 || e.day < outstanding_from_day_);
        record_.set_number("REC", cleared ? month : 0);
        sink_(record_);
    }

  private:
    const books::ProgramSchema& program_;
    const RecordSink& sink_;
    RecordBuilder record_;
    int outstanding_from_day_;
};

std::string ref(const char* prefix, int month, int n = 0) {
    char text[48];  // room for any int; the references made are at most six characters
    std::snprintf(text, sizeof text, "%s%02d%d", prefix, month, n);
    return text;
}

// Amounts that move a little from month to month, in whole pence.
double vary(double base, int month, int step) {
    long pence = static_cast<long>(base * 100 + 0.5) + ((month * step) % 23) * 17 - 150;
    return static_cast<double>(pence) / 100.0;
}

void accounts_month(EntryWriter& w, int month) {
    w.write(month, {ref("SAL", month), 1, 25, "Salary", vary(2150.00, month, 1), 0, 100, true});
    // The lodger's rent: invoiced to sales account 101, then received into the bank.
    w.write(month, {ref("INV", month), 101, 1, "Rent due", 400.00, 0, 110, false});
    w.write(month, {ref("RCT", month), 101, 3, "Rent paid", 0, 400.00, 880, false});
    w.write(month, {ref("RCT", month), 1, 3, "Rent paid", 400.00, 0, 880, true});
    // Electricity: the bill on purchase account 500, then paid from the bank.
    double power = vary(86.40, month, 5);
    w.write(month, {ref("EL", month), 500, 8, "Electricity", 0, power, 220, false});
    w.write(month, {ref("DD", month, 1), 500, 15, "Electricity", power, 0, 881, false});
    w.write(month, {ref("DD", month, 1), 1, 15, "Electricity", 0, power, 881, true});
    if (month % 3 == 0) {
        double gas = vary(210.00, month, 7);
        w.write(month, {ref("GS", month), 501, 10, "Gas quarter", 0, gas, 230, false});
        w.write(month, {ref("CHQ", month), 501, 20, "Gas quarter", gas, 0, 881, false});
        w.write(month, {ref("CHQ", month), 1, 20, "Gas quarter", 0, gas, 881, true});
    }
    w.write(month, {ref("DD", month, 2), 1, 1, "Council tax", 0, 142.00, 250, true});
    w.write(month, {ref("DD", month, 3), 1, 1, "Water rates", 0, 38.50, 240, true});
    w.write(month, {ref("DD", month, 4), 1, 5, "Car insurance", 0, 41.20, 260, true});
    // Cash drawn from the bank, then spent on food.
    w.write(month, {ref("ATM", month), 2, 2, "Cash drawn", 300.00, 0, 882, false});
    w.write(month, {ref("ATM", month), 1, 2, "Cash drawn", 0, 300.00, 882, true});
    for (int week = 0; week < 4; ++week) {
        w.write(month, {ref("F", month, week), 2, 4 + week * 7, "Groceries", 0,
                        vary(64.80, month, week + 2), 200, false});
    }
    w.write(month, {ref("PET", month), 1, 12, "Petrol", 0, vary(52.00, month, 3), 210, true});
    w.write(month, {ref("PET", month, 1), 1, 26, "Petrol", 0, vary(48.00, month, 4), 210, true});
    w.write(month, {ref("LFT", month), 102, 28, "Lift shares", 30.00, 0, 120, false});
    if (month % 4 == 1) {
        w.write(month, {ref("CL", month), 2, 18, "Clothing", 0, vary(75.00, month, 6), 270, false});
    }
    if (month == 6 || month == 12) {
        w.write(month, {ref("INT", month), 3, 30, "Interest", 18.42, 0, 130, false});
    }
    w.write(month, {ref("CIN", month), 1, 22, "Cinema", 0, vary(24.00, month, 8), 280, true});
}

// A household's year in three books: the bank current account, the cash tin and a savings
// account. Bank and savings entries clear in the month of their statement, cash entries in the
// month the tin was counted; what came after the 20th of December, and one cheque of November
// the plumber has not paid in, are still outstanding.
void cashbook_month(EntryWriter& w, int month) {
    if (month == 1) {
        w.write(month, {"BF", 1, 1, "Balance b/f", 1250.00, 0, 30, true});
        w.write(month, {"BF", 3, 1, "Balance b/f", 2400.00, 0, 30, true});
    }
    w.write(month, {ref("SAL", month), 1, 25, "Salary", vary(2150.00, month, 1), 0, 1, true});
    w.write(month, {ref("CB", month), 1, 8, "Child benefit", 102.40, 0, 3, true});
    w.write(month, {ref("DD", month, 1), 1, 15, "Electricity", 0, vary(86.40, month, 5), 12, true});
    if (month % 3 == 0) {
        w.write(month,
                {ref("CHQ", month), 1, 20, "Gas quarter", 0, vary(210.00, month, 7), 13, true});
    }
    w.write(month, {ref("DD", month, 2), 1, 1, "Council tax", 0, 142.00, 14, true});
    w.write(month, {ref("DD", month, 3), 1, 1, "Water rates", 0, 38.50, 15, true});
    w.write(month, {ref("DD", month, 4), 1, 5, "Car insurance", 0, 41.20, 16, true});
    // Cash drawn from the bank into the tin, then spent on food and the window cleaner.
    w.write(month, {ref("ATM", month), 1, 2, "Cash drawn", 0, 300.00, 20, true});
    w.write(month, {ref("ATM", month), 2, 2, "Cash drawn", 300.00, 0, 20, true});
    for (int week = 0; week < 4; ++week) {
        w.write(month, {ref("F", month, week), 2, 4 + week * 7, "Groceries", 0,
                        vary(64.80, month, week + 2), 10, true});
    }
    w.write(month, {ref("WC", month), 2, 16, "Window cleaner", 0, 15.00, 19, true});
    w.write(month, {ref("PET", month), 1, 12, "Petrol", 0, vary(52.00, month, 3), 11, true});
    w.write(month, {ref("SAV", month), 1, 26, "To savings", 0, 100.00, 20, true});
    w.write(month, {ref("SAV", month), 3, 26, "Saved", 100.00, 0, 20, true});
    if (month % 4 == 1) {
        w.write(month, {ref("CL", month), 1, 18, "Clothing", 0, vary(75.00, month, 6), 17, true});
    }
    if (month == 4) w.write(month, {ref("TV", month), 1, 1, "TV licence", 0, 169.50, 18, true});
    if (month == 7) w.write(month, {ref("CAR", month), 1, 9, "Car service", 0, 186.00, 19, true});
    if (month == 11) w.write(month, {ref("CHQ", month), 1, 28, "Plumber", 0, 85.00, 19, false});
    if (month == 6 || month == 12) {
        w.write(month, {ref("INT", month), 3, 30, "Interest", 9.87, 0, 2, true});
    }
    w.write(month, {ref("CIN", month), 1, 22, "Cinema", 0, vary(24.00, month, 8), 18, true});
}

}  // namespace

void options_record(const books::ProgramSchema& program, bool demo, const RecordSink& sink) {
    RecordBuilder r(program.options);
    r.set_number("OPTION", 1);
    r.set_number("FROM_ACC", 0);
    r.set_number("TO_ACC", program.account_digits == 3 ? 999 : 99);
    r.set_number("PAGE", 23);
    r.set_number("PAUSE", 0);
    r.set_number("REPTYPE", 0);
    if (is_accounts(program)) r.set_number("PRADD", 0);
    if (demo) {
        r.set_text("YOURN", "A & B Henderson");
        if (is_accounts(program)) {
            r.set_text("ADD1", "14 Mill Lane");
            r.set_text("ADD2", "Brenmoor");
            r.set_text("ADD3", "West Yorkshire");
            r.set_text("ADD4", "BR4 7QT");
        }
    }
    sink(r);
}

void demo_names(const books::ProgramSchema& program, const RecordSink& sink) {
    RecordBuilder r(program.names);
    if (is_accounts(program)) {
        for (const DemoName& n : kAccountsNames) {
            r.clear();
            r.set_text("ALLNAMES", n.name);
            r.set_text("NADD1", n.address[0]);
            r.set_text("NADD2", n.address[1]);
            r.set_text("NADD3", n.address[2]);
            r.set_text("NADD4", n.address[3]);
            r.set_number("ACCOUNT", n.account);
            r.set_number("NOMINAL_NO", n.nominal);
            sink(r);
        }
        return;
    }
    for (const DemoName& n : kCashbookNames) {
        r.clear();
        r.set_text("ALLNAMES", n.name);
        r.set_number("CASHB_NO", n.account);
        r.set_number("NOMINAL_NO", n.nominal);
        sink(r);
    }
}

void demo_entries(const books::ProgramSchema& program, const RecordSink& sink) {
    // The accounts books end the year with all of December outstanding.
    EntryWriter w(program, sink, is_accounts(program) ? 1 : 20);
    for (int month = 1; month <= 12; ++month) {
        if (is_accounts(program)) {
            accounts_month(w, month);
        } else {
            cashbook_month(w, month);
        }
    }
}

void synthetic_entries(const books::ProgramSchema& program, uint64_t count, uint64_t seed,
                       const RecordSink& sink, bool (*stop)()) {
    constexpr uint64_t kEntriesBetweenStopQuestions = 4096;
    bool accounts = is_accounts(program);
    RecordBuilder r(program.entries);
    for (uint64_t i = 0; i < count; ++i) {
        if (stop != nullptr && i % kEntriesBetweenStopQuestions == 0 && stop()) return;
        SyntheticEntry e = synthetic_entry(seed, i, accounts ? 999 : 9, accounts ? 999 : 99);
        r.clear();
        r.set_text("REF", e.ref);
        r.set_number(program.entries_book_field.c_str(), e.account);
        r.set_text("DATE", e.date);
        r.set_text("DETAILS", e.details);
        r.set_number("NETRECD", static_cast<double>(e.received_cents) / 100.0);
        r.set_number("NETPAID", static_cast<double>(e.paid_cents) / 100.0);
        r.set_number("NL_NO", e.nominal);
        r.set_number("REC", e.rec);
        sink(r);
    }
}

}  // namespace homebooks
