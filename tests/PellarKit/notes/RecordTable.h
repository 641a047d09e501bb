#pragma once

#include <PellarKit/client/DecodingError.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace PellarTest {

// One row of a decoding table: a JSON text and the record it decodes to, or
// none when decoding must fail.
template <typename Record>
struct DecodeRow {
    const char *name;
    const char *json;
    std::optional<Record> expected;
};

// Decodes every row; a decoded record must equal the expected one and hash
// like it.
template <typename Record>
void expectRows(const std::vector<DecodeRow<Record>> &rows)
{
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto json = nlohmann::json::parse(row.json);
        if (!row.expected) {
            EXPECT_THROW(Record::fromJson(json), PellarKit::DecodingError);
            continue;
        }
        try {
            const Record decoded = Record::fromJson(json);
            EXPECT_TRUE(decoded == *row.expected);
            if constexpr (requires { qHash(decoded, size_t{0}); }) {
                EXPECT_EQ(qHash(decoded, 0), qHash(*row.expected, 0));
            }
        } catch (const std::exception &error) {
            ADD_FAILURE() << "did not decode: " << error.what();
        }
    }
}

} // namespace PellarTest
