// Which lines of the multiple entry form are posted: those whose two amounts add up to more than
// 0, a negative amount included as entered when the sum is still above 0.
#include "books/multiple_entry_form.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(MultipleEntryLine, IsPostedWhenItsAmountsAddUpToMoreThanZero) {
    struct Case {
        double received, paid;
        bool posted;
    };
    for (Case c : std::vector<Case>{{10, 0, true},
                                    {0, 0.01, true},
                                    {0, 0, false},
                                    {-10, 0, false},
                                    {0, -0.01, false},
                                    {-10, 15, true},
                                    {-10, 10, false},
                                    {5, -5, false},
                                    {20, -19.99, true}}) {
        books::MultipleEntryLine line{};
        line.received = c.received;
        line.paid = c.paid;
        EXPECT_EQ(books::multiple_entry_line_posted(line), c.posted) << c.received << " " << c.paid;
    }
}

}  // namespace
