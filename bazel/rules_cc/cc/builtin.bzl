"""Bazel's own C++ provider and API, under names that defs.bzl can export."""

builtin_cc_info = CcInfo
builtin_cc_common = cc_common
