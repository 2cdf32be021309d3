/*
 * Answers three yes-or-no questions about types and templates of namespace std by looking a name
 * up in a fixed list. Each list is paired with a NameIndex that is built from it at compile time,
 * and each query wraps the two in a NameTable and returns whether it contains the name. Names are
 * spelled as they are within std, with an inner namespace but without "std::", and one that is not
 * listed gets false.
 */
#include "language/cpp/StandardLibraryTypes.h"

#include "language/cpp/StandardLibraryNames.h"

namespace {

// Sorted, for a reader. Deleted or inaccessible copy operations in C++17:
// [unique.ptr], [atomics], [thread.mutex], [thread.condition], [thread.thread],
// [thread.lock], [futures] (std::shared_future copies), [input.output]
// (the streams and stream buffers), [rand.device], [rand.util.seedseq],
// [type.info], [syserr.errcat], [mem.res] (polymorphic_allocator is copied
// but not assigned).
constexpr std::string_view UNCOPYABLE[] = {
    "atomic",
    "atomic_flag",
    "basic_filebuf",
    "basic_fstream",
    "basic_ifstream",
    "basic_ios",
    "basic_iostream",
    "basic_istream",
    "basic_istringstream",
    "basic_ofstream",
    "basic_ostream",
    "basic_ostringstream",
    "basic_streambuf",
    "basic_stringbuf",
    "basic_stringstream",
    "condition_variable",
    "condition_variable_any",
    "error_category",
    "filebuf",
    "fstream",
    "future",
    "ifstream",
    "ios",
    "ios_base",
    "iostream",
    "istream",
    "istringstream",
    "lock_guard",
    "mutex",
    "ofstream",
    "once_flag",
    "ostream",
    "ostringstream",
    "packaged_task",
    "pmr::memory_resource",
    "pmr::monotonic_buffer_resource",
    "pmr::polymorphic_allocator",
    "pmr::synchronized_pool_resource",
    "pmr::unsynchronized_pool_resource",
    "promise",
    "random_device",
    "recursive_mutex",
    "recursive_timed_mutex",
    "scoped_lock",
    "seed_seq",
    "shared_lock",
    "shared_mutex",
    "shared_timed_mutex",
    "streambuf",
    "stringbuf",
    "stringstream",
    "thread",
    "timed_mutex",
    "type_info",
    "unique_lock",
    "unique_ptr",
    "wfilebuf",
    "wfstream",
    "wifstream",
    "wios",
    "wiostream",
    "wistream",
    "wistringstream",
    "wofstream",
    "wostream",
    "wostringstream",
    "wstreambuf",
    "wstringbuf",
    "wstringstream",
};

// Sorted along the rows, not down the columns. No name here is also in UNCOPYABLE: "vector" is
// here because the answer hangs on its argument (std::vector<int> copies,
// std::vector<std::unique_ptr<int>> does not), while "unique_ptr" is there whatever it points to.
constexpr std::string_view COPIES_LIKE_ARGUMENTS[] = {
    "array",         "deque",         "forward_list",       "list",
    "map",           "multimap",      "multiset",           "optional",
    "pair",          "priority_queue", "queue",             "set",
    "stack",         "tuple",         "unordered_map",      "unordered_multimap",
    "unordered_multiset", "unordered_set", "valarray",      "variant",
    "vector",
};

// The transparent function objects, std::tuple, std::void_t, and the random
// number distributions.
constexpr std::string_view NO_ARGUMENTS_NEEDED[] = {
    "binomial_distribution",
    "bit_and",
    "bit_not",
    "bit_or",
    "bit_xor",
    "cauchy_distribution",
    "chi_squared_distribution",
    "discrete_distribution",
    "divides",
    "equal_to",
    "exponential_distribution",
    "extreme_value_distribution",
    "fisher_f_distribution",
    "gamma_distribution",
    "geometric_distribution",
    "greater",
    "greater_equal",
    "less",
    "less_equal",
    "logical_and",
    "logical_not",
    "logical_or",
    "lognormal_distribution",
    "minus",
    "modulus",
    "multiplies",
    "negate",
    "negative_binomial_distribution",
    "normal_distribution",
    "not_equal_to",
    "owner_less",
    "piecewise_constant_distribution",
    "piecewise_linear_distribution",
    "plus",
    "poisson_distribution",
    "student_t_distribution",
    "tuple",
    "uniform_int_distribution",
    "uniform_real_distribution",
    "void_t",
    "weibull_distribution",
};

// An index describes the list it was built from, so the two must be passed on together. A name
// added out of order stops the build at the assertion below.
constexpr NameIndex UNCOPYABLE_INDEX(UNCOPYABLE);
static_assert(UNCOPYABLE_INDEX.sorted, "UNCOPYABLE must be sorted");
constexpr NameIndex COPIES_LIKE_ARGUMENTS_INDEX(COPIES_LIKE_ARGUMENTS);
static_assert(COPIES_LIKE_ARGUMENTS_INDEX.sorted, "COPIES_LIKE_ARGUMENTS must be sorted");
constexpr NameIndex NO_ARGUMENTS_NEEDED_INDEX(NO_ARGUMENTS_NEEDED);
static_assert(NO_ARGUMENTS_NEEDED_INDEX.sorted, "NO_ARGUMENTS_NEEDED must be sorted");

}  // namespace

// False says only that the name is not listed: "shared_future" gets it because it copies, and so
// does a name that std lacks.
bool isUncopyableStandardType(std::string_view name) {
  return NameTable(UNCOPYABLE, UNCOPYABLE_INDEX).contains(name);
}

// Judges the template by its name alone; true leaves the type arguments still to be checked.
bool copiesLikeItsArguments(std::string_view name) {
  return NameTable(COPIES_LIKE_ARGUMENTS, COPIES_LIKE_ARGUMENTS_INDEX).contains(name);
}

// True does not forbid arguments: "less" is listed, and both std::less<> and std::less<int> are
// valid. "vector" is not, since its element type has no default.
bool takesNoTemplateArguments(std::string_view name) {
  return NameTable(NO_ARGUMENTS_NEEDED, NO_ARGUMENTS_NEEDED_INDEX).contains(name);
}
