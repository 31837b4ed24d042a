#pragma once

// The text of the database error a call is expected to throw.

#include <gtest/gtest.h>

#include <string>

#include "platform/Database.h"

namespace catalogue_test {

// Runs f, expects a DbError and returns its text.
template <typename F>
std::string dbErrorOf(F&& f) {
    try {
        f();
    } catch (const platform::DbError& e) {
        return e.what();
    }
    ADD_FAILURE() << "no DbError thrown";
    return {};
}

}  // namespace catalogue_test
