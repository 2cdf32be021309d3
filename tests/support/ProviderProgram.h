#ifndef TESTS_SUPPORT_PROVIDERPROGRAM_H
#define TESTS_SUPPORT_PROVIDERPROGRAM_H

#include <filesystem>
#include <string>

// What a program written against the headers in `folder` does besides
// stacking the layers (layerStackProgram): for each component, a provider
// class that derives from its interface class and its nested class and
// implements each top service with the exact types of the header, made once
// (so that a service it does not implement leaves it abstract); and for each
// status type of each interface class, a use of the address of its value as
// a pointer to the wrapped type that the header names. To be appended to the
// layer stack program of the same folder, which includes the headers.
std::string providerProgram(const std::filesystem::path& folder);

#endif
