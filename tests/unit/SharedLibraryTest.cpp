// Libraries opened at run time: one that is missing, or lacks a function, is
// logged once with what it costs, and nothing is resolved from it afterwards.
#include <gtest/gtest.h>

#include <cmath>

#include "HostFixture.h"
#include "common/SharedLibrary.h"

namespace {

using SharedLibraries = HostTest;

TEST_F(SharedLibraries, ResolveFunctionsOfAnInstalledLibrary) {
    // The second argument is the cost text that ends the log line when the library cannot be used.
    SharedLibrary library("libm.so.6", "no mathematics");
    double (*cosine)(double) = nullptr;
    // resolve fills a function pointer of the caller's type and returns whether it did.
    ASSERT_TRUE(library.resolve("cos", cosine));
    EXPECT_EQ(cosine(0.0), 1.0);
    EXPECT_TRUE(logMessages().empty());
}

TEST_F(SharedLibraries, AMissingLibraryIsLoggedOnceAndResolvesNothing) {
    SharedLibrary library("libquillon-absent.so.7", "nothing is missed");
    EXPECT_FALSE(library.isOpen());
    void (*function)() = nullptr;
    EXPECT_FALSE(library.resolve("anything", function));
    EXPECT_EQ(function, nullptr);
    const auto messages = logMessages();
    ASSERT_EQ(messages.size(), 1u);
    // Only the start and the end are checked, because the reason in the brackets comes from the
    // system loader and varies.
    EXPECT_EQ(messages[0].rfind("libquillon-absent.so.7 is not available (", 0), 0u) << messages[0];
    const std::string ending = "): nothing is missed";
    EXPECT_EQ(messages[0].substr(messages[0].size() - ending.size()), ending);
}

TEST_F(SharedLibraries, ALibraryLackingAFunctionIsGivenUpAfterOneLine) {
    SharedLibrary library("libm.so.6", "no mathematics");
    void (*function)() = nullptr;
    // One missing symbol gives the whole library up: cos, which libm has, no longer resolves, and
    // the library reports itself closed.
    EXPECT_FALSE(library.resolve("quillon_no_such_function", function));
    double (*cosine)(double) = nullptr;
    EXPECT_FALSE(library.resolve("cos", cosine));
    EXPECT_FALSE(library.isOpen());
    EXPECT_EQ(logMessages(),
              std::vector<std::string>{"libm.so.6 is not available (no quillon_no_such_function): no mathematics"});
}

}  // namespace
