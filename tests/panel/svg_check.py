"""Parses SVG files with the standard library's XML parser.

Usage: svg_check.py FILE...  Prints "ok FILE" for each file whose root element is an
SVG element in the SVG namespace, "bad FILE: reason" otherwise; exits 1 when any
file is bad.
"""
import sys
import xml.etree.ElementTree as ElementTree

SVG = "{http://www.w3.org/2000/svg}svg"

failed = False
for path in sys.argv[1:]:
    try:
        root = ElementTree.parse(path).getroot()
        if root.tag != SVG:
            raise ValueError("root element is " + root.tag)
        print("ok", path)
    except (ElementTree.ParseError, ValueError) as error:
        print("bad", path + ":", error)
        failed = True
sys.exit(1 if failed else 0)
