#ifndef TESTS_SUPPORT_GOLDEN_H
#define TESTS_SUPPORT_GOLDEN_H

#include <gtest/gtest.h>

#include <string>

// Path of a file under the tests' data folder.
std::string dataPath(const std::string& relativePath);

// Whole file as bytes; fails the calling test when it cannot be read.
std::string readFile(const std::string& path);

// Compares text with an expected file byte for byte; a difference is shown
// line by line, with each line quoted so that blanks can be seen.
::testing::AssertionResult matchesGolden(const std::string& actual,
                                         const std::string& goldenRelativePath);

// The same, against expected text in hand.
::testing::AssertionResult sameText(const std::string& expected, const std::string& actual);

#endif
