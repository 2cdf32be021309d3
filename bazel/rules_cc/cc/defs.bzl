"""rules_cc's public names, forwarded to the C++ rules and providers built into Bazel.

Bazel's own @bazel_tools loads the toolchain rules from here too.
"""

load(":builtin.bzl", "builtin_cc_common", "builtin_cc_info")

CcInfo = builtin_cc_info
cc_common = builtin_cc_common

def cc_library(**kwargs):
    native.cc_library(**kwargs)

def cc_binary(**kwargs):
    native.cc_binary(**kwargs)

def cc_test(**kwargs):
    native.cc_test(**kwargs)

def cc_import(**kwargs):
    native.cc_import(**kwargs)

def cc_proto_library(**kwargs):
    native.cc_proto_library(**kwargs)

def cc_toolchain(**kwargs):
    native.cc_toolchain(**kwargs)

def cc_toolchain_suite(**kwargs):
    native.cc_toolchain_suite(**kwargs)

def objc_library(**kwargs):
    native.objc_library(**kwargs)
