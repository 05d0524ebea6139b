#pragma once
// The diagnostic listing of a record's declarations that
// TDBObject::PrintEigenschaften prints: class, table, key, foreign keys and
// ordinary properties, each property with the attribute lines the flags
// choose (1 number and name, 2 blob, required and format, 4 caption
// resource, 8 column and parameter) and a dotted line.

#include <string>
#include <vector>

class TDBObject;

std::vector<std::string> PropertyListing(TDBObject& record, int flags);
