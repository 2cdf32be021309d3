#ifndef TESTS_SUPPORT_LAYERSTACKPROGRAM_H
#define TESTS_SUPPORT_LAYERSTACKPROGRAM_H

#include <filesystem>
#include <string>

// A program that includes every header in `folder` (mcgen's output for one
// model) in the README's order, <cstdlib>, <iostream> and <string> first,
// then mode_support.h, then the interface headers, then the layers; stacks
// each component's layers on a class that holds its interface class, as the
// README shows; and assigns a value of
// each of its status types through the top of the stack, giving each
// triggered one a provider first. What each header is comes from its text,
// not its file name, which a model's names can make ambiguous. The interface
// headers come in the order of their file names, or the reverse: no order
// among them is promised, so none may matter. The mock headers (a class
// with a base that is no template) are left out; `withMocks` includes them
// too, <gmock/gmock.h> first, and makes an object of each mock class.
std::string layerStackProgram(const std::filesystem::path& folder, bool reversed = false,
                              bool withMocks = false);

#endif
