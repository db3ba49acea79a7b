#!/usr/bin/env python3
"""Prints every value of each TOML file as parsed by the standard library:
one line per value, "<file index> <dotted key> <type> <value>", floats with 17
significant digits, strings escaped as JSON. A file that does not parse prints
"<file index> ! <error>"."""
import json
import sys
import tomllib


def walk(index, prefix, table):
    for key, value in table.items():
        path = prefix + key
        if isinstance(value, dict):
            walk(index, path + ".", value)
        elif isinstance(value, bool):
            print(index, path, "bool", "true" if value else "false")
        elif isinstance(value, int):
            print(index, path, "int", value)
        elif isinstance(value, float):
            print(index, path, "float", "%.17g" % value)
        elif isinstance(value, str):
            print(index, path, "str", json.dumps(value))
        else:
            print(index, path, "other", json.dumps(str(value)))


for index, name in enumerate(sys.argv[1:]):
    try:
        with open(name, "rb") as f:
            walk(index, "", tomllib.load(f))
    except Exception as error:  # report, never stop: the test names the file
        print(index, "!", json.dumps(str(error)))
