"""Prints a dBASE table as read by dbfread (a reader we did not write) as JSON.

Usage: dbfread_dump.py FILE.DBF

Output: {"count": header record count,
         "fields": [[name, type, length, decimals], ...],
         "records": [[value, ...], ...]   live records in file order,
         "deleted": [[value, ...], ...]}  records marked for deletion, in file order
Values are text: characters as dbfread returns them (trailing blanks removed), numbers printed
with the field's decimals, dates as CCYYMMDD, empty fields as "".
"""
import datetime
import json
import sys

from dbfread import DBF


def text(value, field):
    if value is None:
        return ""
    if isinstance(value, bool):
        return "T" if value else "F"
    if isinstance(value, int):
        return str(value)
    if isinstance(value, float):
        return "%.*f" % (field.decimal_count, value)
    if isinstance(value, datetime.date):
        return value.strftime("%Y%m%d")
    return str(value)


def rows(records, fields):
    return [[text(r[f.name], f) for f in fields] for r in records]


def main():
    table = DBF(sys.argv[1], load=True, encoding="cp437", char_decode_errors="strict")
    fields = table.fields
    out = {
        "count": table.header.numrecords,
        "fields": [[f.name, f.type, f.length, f.decimal_count] for f in fields],
        "records": rows(table.records, fields),
        "deleted": rows(table.deleted, fields),
    }
    sys.stdout.reconfigure(encoding="utf-8")
    json.dump(out, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
