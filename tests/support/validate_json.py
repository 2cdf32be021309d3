"""Validates JSON documents against a JSON Schema, with Python's jsonschema.

    python3 validate_json.py [--described | --invalid] SCHEMA DOCUMENT...

Exits with 1 naming the first document that
does not validate (or, with --described, the first member of the schema
without a description; with --invalid, the first document that validates),
0 otherwise.
"""
import json
import sys

import jsonschema


def undescribed(schema, definitions, where):
    """The path of the first property in `schema` that has no description."""
    if isinstance(schema, dict):
        for name, member in schema.get("properties", {}).items():
            target = member
            while "description" not in target and "$ref" in target:
                target = definitions[target["$ref"].rsplit("/", 1)[1]]
            if "description" not in target:
                return where + "/properties/" + name
        for key, value in schema.items():
            found = undescribed(value, definitions, where + "/" + key)
            if found:
                return found
    elif isinstance(schema, list):
        for index, value in enumerate(schema):
            found = undescribed(value, definitions, where + "/" + str(index))
            if found:
                return found
    return None


arguments = sys.argv[1:]
described = arguments[:1] == ["--described"]
invalid = arguments[:1] == ["--invalid"]
if described or invalid:
    arguments = arguments[1:]
schema = json.load(open(arguments[0]))
validator_class = jsonschema.validators.validator_for(schema)
validator_class.check_schema(schema)
validator = validator_class(schema)
if described:
    missing = undescribed(schema, schema.get("definitions", {}), "#")
    if missing:
        print(arguments[0] + ": no description at " + missing)
        sys.exit(1)
for path in arguments[1:]:
    try:
        validator.validate(json.load(open(path)))
    except Exception as error:
        if invalid:
            continue
        print(path + ": " + str(error)[:2000])
        sys.exit(1)
    if invalid:
        print(path + ": validates, but should not")
        sys.exit(1)
