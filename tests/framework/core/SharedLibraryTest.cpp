/*
 * Checks loading a shared library by name and looking up functions in it, using a system library
 * for success and a made-up name for failure.
 */
#include "framework/core/SharedLibrary.h"

#include <gtest/gtest.h>

namespace {

// The system's maths library: present wherever the program runs.
constexpr const char* kMaths = "libm.so.6";

TEST(SharedLibrary, LoadForProcessKeepsOneLoadAndResolvesTypedFunctions)
{
    fw::CString error;
    const fw::SharedLibrary* first = fw::SharedLibrary::LoadForProcess(kMaths, error);
    ASSERT_NE(first, nullptr) << error.str();
    // A second load of the same name must give the same object, not another one.
    EXPECT_EQ(fw::SharedLibrary::LoadForProcess(kMaths, error), first);

    double (*cube)(double) = nullptr;
    ASSERT_TRUE(first->Resolve("cbrt", cube));
    EXPECT_DOUBLE_EQ(cube(27.0), 3.0);
    // Starts as a non-null value so that the check below proves a failed lookup clears the
    // pointer.
    int (*missing)() = reinterpret_cast<int (*)()>(1);
    EXPECT_FALSE(first->Resolve("no_such_function_here", missing));
    EXPECT_EQ(missing, nullptr);
}

TEST(SharedLibrary, LoadForProcessOfAMissingLibraryAnswersNothingWithTheReason)
{
    fw::CString error;
    EXPECT_EQ(fw::SharedLibrary::LoadForProcess("libnot-there-at-all.so", error), nullptr);
    EXPECT_NE(error.str().find("libnot-there-at-all.so"), std::string::npos) << error.str();
}

} // namespace
