// The cashbook's references.
#include "cashbook/refs.h"

namespace cashbook {

namespace {

CashbookRefs the_refs;

}  // namespace

CashbookRefs& refs() {
    return the_refs;
}

void refs_reset() {
    the_refs = CashbookRefs{};
}

}  // namespace cashbook
