"""Reads a CSV file with Python's csv module (a reader we did not write) and prints its rows.

Usage: csv_rows.py FILE.csv

Output: a JSON list of the rows, each a list of its fields as csv.reader gives them (strict
mode: a malformed field is an error, exit status 1).
"""
import csv
import json
import sys

with open(sys.argv[1], newline="", encoding="utf-8") as f:
    rows = list(csv.reader(f, strict=True))
print(json.dumps(rows))
