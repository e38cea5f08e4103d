// The walk filter: a table's moves and seeks step over the records it refuses. Random sequences
// of moves and seeks on a table with a filter give, move for move, what the same sequence gives
// on a second table holding only the records the filter keeps (appended in the same order); a
// move from a refused record made current by table_go goes on to a kept one; without a filter
// nothing changes.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "table_fixture_support.h"
#include "tables/tables.h"

using namespace tables_test;

namespace {

// Keeps the records whose DATE, as stored, lies from `from` to `to` (CCYYMMDD, as text).
struct DateRange {
    int offset;
    const char* from;
    const char* to;
};

bool date_in_range(const char* record, const void* context) {
    const auto& range = *static_cast<const DateRange*>(context);
    const char* date = record + range.offset;
    return std::memcmp(date, range.from, 8) >= 0 && std::memcmp(date, range.to, 8) <= 0;
}

struct Row {
    std::string ref;
    int acc;
    int nl;
    std::string date;
};

// Where a table is after a move: its result, both ends and the record's DETAILS (its id).
struct Place {
    int result;
    bool eof;
    bool bof;
    std::string id;
    bool operator==(const Place&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Place& p) {
    return out << "{result " << p.result << ", eof " << p.eof << ", bof " << p.bof << ", id \""
               << p.id << "\"}";
}

// Runs one random move or seek on the selected table: what it returned.
struct Move {
    int kind;
    int amount;
    std::string text;
};

Move random_move(std::mt19937& random) {
    const char* const texts[] = {"", "A", "AB", "B", "BB", "C", "D"};
    return {int(random() % 6), int(random() % 7) - 3, texts[random() % 7]};
}

int run_move(const Move& move) {
    switch (move.kind) {
        case 0:
            return table_top();
        case 1:
            return table_bottom();
        case 2:
        case 3:
            return table_skip(move.amount);
        case 4:
            return table_seek_number(move.amount + 3);
        default:
            return table_seek_text(move.text.c_str());
    }
}

class WalkFilterTest : public EntriesTest {
  protected:
    // A second table of the same fields, KEPT, with three indexes opened in the same order.
    void make_kept_table() {
        create_table("KEPT", entries_fields());
        create_index("KEPT2.NDX", "REF", false, 6);
        create_index("KEPT3.NDX", "ACC_NO", true, 8);
        create_index("KEPT4.NDX", "NL_NO", true, 8);
        kept = table_use("KEPT");
        ASSERT_GE(kept, 0);
        kept_by[1] = index_use("KEPT2");
        kept_by[2] = index_use("KEPT3");
        kept_by[3] = index_use("KEPT4");
        kept_details = f4ref("DETAILS");
        table_select(table);
    }

    void append(int target, const Row& row, const std::string& id) {
        table_select(target);
        record_blank();
        field_assign_str(f4ref("REF"), row.ref.c_str());
        field_assign_int(f4ref("ACC_NO"), row.acc);
        field_assign_int(f4ref("NL_NO"), row.nl);
        field_assign_str(f4ref("DATE"), row.date.c_str());
        field_assign_str(f4ref("DETAILS"), id.c_str());
        ASSERT_EQ(table_append(), kWriteDone);
    }

    // The same rows into HOMEACC2, and those the range keeps into KEPT.
    void fill(const std::vector<Row>& rows, const DateRange& range) {
        std::vector<char> record(size_t(range.offset) + 8, ' ');
        for (size_t i = 0; i < rows.size(); ++i) {
            const std::string id = "id " + std::to_string(i + 1);
            append(table, rows[i], id);
            std::string date = rows[i].date;
            date.resize(8, ' ');
            std::memcpy(record.data() + range.offset, date.data(), 8);
            if (date_in_range(record.data(), &range)) append(kept, rows[i], id);
        }
    }

    // Runs the move on the table given and says where it left it.
    Place place_after(int target, const Move& move) {
        table_select(target);
        const int result = run_move(move);
        return {result, table_eof(), table_bof(),
                trimmed(field_str(target == kept ? kept_details : details))};
    }

    int kept = -1;
    int kept_by[4] = {-1, -1, -1, -1};  // [0] unused: record-number order
    FieldHandle kept_details = -1;
};

std::vector<Row> random_rows(std::mt19937& random, int count) {
    const char* const refs[] = {"A", "AB", "AB", "B", "BA", "C"};
    const char* const dates[] = {"20240105", "20240301", "20240315", "20240331", "20240402",
                                 "20240531", "20240601", "20241231", "",         "20240230"};
    std::vector<Row> rows;
    for (int i = 0; i < count; ++i) {
        rows.push_back({refs[random() % 6], int(random() % 6) + 1, int(random() % 4) + 1,
                        dates[random() % 10]});
    }
    return rows;
}

TEST_F(WalkFilterTest, MovesAndSeeksSeeOnlyTheKeptRecordsInEveryOrder) {
    const DateRange ranges[] = {
        {0, "20240301", "20240531"},  // some kept, blank and impossible dates refused
        {0, "20250101", "20251231"},  // none kept
        {0, "        ", "99999999"},  // every record kept
    };
    for (unsigned seed = 1; seed <= 6; ++seed) {
        for (const DateRange& range_given : ranges) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", kept " + range_given.from + ".." +
                         range_given.to);
            TearDown();
            SetUp();
            make_kept_table();
            DateRange range = range_given;
            range.offset = field_offset(date);
            std::mt19937 random(seed);
            fill(random_rows(random, 40), range);
            ASSERT_EQ(table_walk_filter(table, {&date_in_range, &range}), 0);
            const int orders[][2] = {{-1, 0}, {by_ref, 1}, {by_acc, 2}, {by_nl, 3}};
            for (const auto& order : orders) {
                table_select(table);
                index_select(order[0]);
                table_select(kept);
                index_select(order[1] == 0 ? -1 : kept_by[order[1]]);
                // Both start from their top: after the appends each is on its last record.
                ASSERT_EQ(place_after(table, {0, 0, ""}), place_after(kept, {0, 0, ""}));
                for (int i = 0; i < 300; ++i) {
                    const Move move = random_move(random);
                    const Place filtered = place_after(table, move);
                    const Place only_kept = place_after(kept, move);
                    ASSERT_EQ(filtered, only_kept)
                        << "order " << order[1] << ", move " << i << ": kind " << move.kind
                        << ", amount " << move.amount << ", text \"" << move.text << "\"";
                }
            }
        }
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(WalkFilterTest, AMoveFromARefusedRecordGoesOnToAKeptOne) {
    // In HACC4 (NL_NO) order: records 2, 4, 3, 1; record 4 is refused.
    ASSERT_EQ(add("D", 1, 30, 0, "20240310"), 0);
    ASSERT_EQ(add("A", 2, 10, 0, "20240311"), 0);
    ASSERT_EQ(add("C", 3, 20, 0, "20240312"), 0);
    ASSERT_EQ(add("B", 4, 10, 0, "20231231"), 0);
    const DateRange range{field_offset(date), "20240101", "20241231"};
    ASSERT_EQ(table_walk_filter(table, {&date_in_range, &range}), 0);
    struct Case {
        int order;
        int skip;
        int recno_after;
    };
    const Case cases[] = {{by_nl, 1, 3}, {by_nl, -1, 2}, {-1, 1, 5}, {-1, -1, 3}};
    for (const Case& c : cases) {
        index_select(c.order);
        ASSERT_EQ(table_go(4), kMoveDone);  // table_go goes where it is told
        EXPECT_EQ(field_int(acc_no), 4);
        table_skip(c.skip);
        EXPECT_EQ(table_recno(), c.recno_after) << c.order << " " << c.skip;
    }
    // A seek whose key only a refused record has goes on to the next kept key.
    index_select(by_ref);
    EXPECT_EQ(table_seek_text("B"), kSeekNextGreater);
    EXPECT_EQ(trimmed(field_str(ref)), "C");
    EXPECT_EQ(table_reccount(), 4);

    // Without the filter every record is walked again.
    ASSERT_EQ(table_walk_filter(table, {}), 0);
    index_select(by_nl);
    EXPECT_EQ(refs_in_order(), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(table_walk_filter(99, {}), -1);
    EXPECT_TRUE(errors().empty());
}

}  // namespace
