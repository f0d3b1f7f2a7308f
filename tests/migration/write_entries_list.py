#!/usr/bin/env python3
"""Writes an "entries.list" the way another program's keyed archiver lays it out, with
Python's plistlib: a KRSchemeData offering two StatEntry nights.

Usage: write_entries_list.py OUTPUT
"""
import plistlib
import sys

objects = [
    "$null",
    # 1: the KRSchemeData
    {"$class": plistlib.UID(2), "scheme": plistlib.UID(3), "title": plistlib.UID(4),
     "entries": plistlib.UID(5)},
    {"$classname": "KRSchemeData", "$classes": ["KRSchemeData", "NSObject"]},
    "ruvuzazozu",
    "Sibling",
    # 5: the list of entries
    {"$class": plistlib.UID(6), "NS.objects": [plistlib.UID(7), plistlib.UID(14)]},
    {"$classname": "NSArray", "$classes": ["NSArray", "NSObject"]},
    # 7: the first night
    {"$class": plistlib.UID(8), "entryName": plistlib.UID(9), "SourcePathKey": plistlib.UID(10),
     "TotalSizeKey": plistlib.UID(11), "FileEntries": plistlib.UID(12)},
    {"$classname": "StatEntry", "$classes": ["StatEntry", "KRMigrationEntry", "NSObject"]},
    "1700000000.25",
    "/Documents/stat/1700000000.25",
    12345,
    {"$class": plistlib.UID(6), "NS.objects": [plistlib.UID(13)]},
    "/eventlog.dat",
    # 14: the second night, its size inline
    {"$class": plistlib.UID(8), "entryName": plistlib.UID(15), "SourcePathKey": plistlib.UID(16),
     "TotalSizeKey": 7, "FileEntries": plistlib.UID(12)},
    "1700086400",
    "/Documents/stat/1700086400",
]
archive = {"$archiver": "NSKeyedArchiver", "$version": 100000, "$top": {"root": plistlib.UID(1)},
           "$objects": objects}
with open(sys.argv[1], "wb") as output:
    plistlib.dump(archive, output, fmt=plistlib.FMT_BINARY)
