#pragma once

#include <vector>

// The schema, one entry per version, applied in order and never edited once released: a change
// is a new entry at the end. A statement that begins with the line "-- sqlite" or
// "-- postgresql" runs on that engine only.
const std::vector<std::vector<const char *>> &schemaMigrations();
