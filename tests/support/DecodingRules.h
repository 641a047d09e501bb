#pragma once

#include <PellarKit/client/DecodingError.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <vector>

namespace PellarTest {

// A key and a value of the wrong JSON type for it.
struct WrongType {
    const char *key;
    nlohmann::json value;
};

// Checks a record's decoding against one valid object: each required key,
// missing or null, fails the decode; each optional one may be missing or
// null; each listed key fails with a value of the wrong type.
template <typename Record>
void expectDecodingRules(const nlohmann::json &valid, const std::vector<const char *> &required,
                         const std::vector<const char *> &optional, const std::vector<WrongType> &wrong)
{
    EXPECT_NO_THROW(Record::fromJson(valid));
    for (const char *key : required) {
        nlohmann::json missing = valid;
        missing.erase(key);
        EXPECT_THROW(Record::fromJson(missing), PellarKit::DecodingError) << "missing " << key;
        nlohmann::json null = valid;
        null[key] = nullptr;
        EXPECT_THROW(Record::fromJson(null), PellarKit::DecodingError) << "null " << key;
    }
    for (const char *key : optional) {
        nlohmann::json missing = valid;
        missing.erase(key);
        EXPECT_NO_THROW(Record::fromJson(missing)) << "missing " << key;
        nlohmann::json null = valid;
        null[key] = nullptr;
        EXPECT_NO_THROW(Record::fromJson(null)) << "null " << key;
    }
    for (const auto &[key, value] : wrong) {
        nlohmann::json mistyped = valid;
        mistyped[key] = value;
        EXPECT_THROW(Record::fromJson(mistyped), PellarKit::DecodingError)
            << "wrong type of " << key << ": " << value.dump();
    }
    EXPECT_THROW(Record::fromJson(nlohmann::json::array()), PellarKit::DecodingError);
}

} // namespace PellarTest
