// Where each role of the description goes in BookRefs.
#include "books/book_refs_binding.h"

namespace books {

namespace {

// Turns a role from the table description into the address inside a BookRefs where its reference
// or handle is kept, so that a caller can write the opened value straight through the pointer. The
// table role is decided first and the index or field role second, because one role, such as kBook,
// has a different place in entries and in names. The pointers lead into the caller's BookRefs and
// last only as long as that object. The role lists and the field switches hold the same roles, so
// a role added to one must be added to the other.
const FieldRole kOptionRoles[] = {
    FieldRole::kOption, FieldRole::kRangeFrom,  FieldRole::kRangeTo, FieldRole::kPageLength,
    FieldRole::kPause,  FieldRole::kReportType, FieldRole::kUserName};
const FieldRole kEntryRoles[] = {FieldRole::kReference, FieldRole::kBook,      FieldRole::kDate,
                                 FieldRole::kDetails,   FieldRole::kReceived,  FieldRole::kPaid,
                                 FieldRole::kNominal,   FieldRole::kReconciled};
const FieldRole kNameRoles[] = {FieldRole::kName, FieldRole::kBook, FieldRole::kNominal};

// OptionsRefs derives from OptionFields, so field_slot passes refs.options here as it stands. A
// role outside kOptionRoles, kBook for instance, reaches the default and gives null.
FieldHandle* option_field(OptionFields& f, FieldRole role) {
    switch (role) {
        case FieldRole::kOption:
            return &f.option;
        case FieldRole::kRangeFrom:
            return &f.range_from;
        case FieldRole::kRangeTo:
            return &f.range_to;
        case FieldRole::kPageLength:
            return &f.page_length;
        case FieldRole::kPause:
            return &f.pause;
        case FieldRole::kReportType:
            return &f.report_type;
        case FieldRole::kUserName:
            return &f.user_name;
        default:
            return nullptr;
    }
}

FieldHandle* entry_field(EntryFields& f, FieldRole role) {
    switch (role) {
        case FieldRole::kReference:
            return &f.reference;
        case FieldRole::kBook:
            return &f.book;
        case FieldRole::kDate:
            return &f.date;
        case FieldRole::kDetails:
            return &f.details;
        case FieldRole::kReceived:
            return &f.received;
        case FieldRole::kPaid:
            return &f.paid;
        case FieldRole::kNominal:
            return &f.nominal;
        case FieldRole::kReconciled:
            return &f.reconciled;
        default:
            return nullptr;
    }
}

FieldHandle* name_field(NameFields& f, FieldRole role) {
    switch (role) {
        case FieldRole::kName:
            return &f.name;
        case FieldRole::kBook:
            return &f.book;
        case FieldRole::kNominal:
            return &f.nominal;
        default:
            return nullptr;
    }
}

}  // namespace

int* table_slot(BookRefs& refs, TableRole table) {
    switch (table) {
        case TableRole::kOptions:
            return &refs.options.table;
        case TableRole::kEntries:
            return &refs.entries.table;
        case TableRole::kNames:
            break;
    }
    // kNames leaves the switch by its break, so the function ends in a return whatever the value;
    // unlike index_slot and field_slot, the result here is never null.
    return &refs.names.table;
}

int* index_slot(BookRefs& refs, TableRole table, IndexRole index) {
    switch (table) {
        case TableRole::kOptions:
            return index == IndexRole::kByOption ? &refs.options.by_option : nullptr;
        case TableRole::kEntries:
            if (index == IndexRole::kByReference) return &refs.entries.by_reference;
            if (index == IndexRole::kByBook) return &refs.entries.by_book;
            if (index == IndexRole::kByNominal) return &refs.entries.by_nominal;
            return nullptr;
        case TableRole::kNames:
            break;
    }
    // The same index role lands elsewhere by table: kByBook gives names.by_book here,
    // entries.by_book above, and null for the options table.
    if (index == IndexRole::kByName) return &refs.names.by_name;
    if (index == IndexRole::kByBook) return &refs.names.by_book;
    if (index == IndexRole::kByNominal) return &refs.names.by_nominal;
    return nullptr;
}

FieldHandle* field_slot(BookRefs& refs, TableRole table, FieldRole field) {
    switch (table) {
        case TableRole::kOptions:
            return option_field(refs.options, field);
        case TableRole::kEntries:
            return entry_field(refs.entries, field);
        case TableRole::kNames:
            break;
    }
    return name_field(refs.names, field);
}

// The span views a constant array that lives for the whole run, so it may be kept. Each role in it
// has a non-null field_slot for the same table, and kOwn is in none of the lists.
std::span<const FieldRole> field_lookup_order(TableRole table) {
    switch (table) {
        case TableRole::kOptions:
            return kOptionRoles;
        case TableRole::kEntries:
            return kEntryRoles;
        case TableRole::kNames:
            break;
    }
    return kNameRoles;
}

}  // namespace books
