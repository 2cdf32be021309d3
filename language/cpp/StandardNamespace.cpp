/*
 * Tells what kind of thing a name in namespace std is, whether it is deprecated, and which type
 * name of std comes closest to a given one. The names are held in constant lists, one for each
 * kind, and a further list marks the deprecated ones across the kinds. Each list has an index
 * built at compile time, which standardName pairs with it to search the kinds in a fixed order.
 * closestStandardType instead walks the lists of types from end to end, without the indexes, and
 * leaves out namespaces and values.
 */
#include "language/cpp/StandardNamespace.h"

#include "language/cpp/StandardLibraryNames.h"
#include "language/diagnostics/Suggestions.h"

// Made with clang++ 14 on Debian, with libstdc++ 12, x86-64. To remake: dump
// the syntax tree (clang++ -std=c++17 -fsyntax-only -Xclang -ast-dump) of a
// file that includes every header of C++17, one a line, and take the
// declarations at the scope of namespace std and of the namespaces in it
// (an inline namespace, such as __cxx11, looked through, its own name kept
// as a namespace), each by its name within std: namespaces; class templates
// (ClassTemplateDecl); alias templates (TypeAliasTemplateDecl); classes and
// structs (CXXRecordDecl; it declares no unions there); enumerations
// (EnumDecl); aliases (TypedefDecl, TypeAliasDecl); and as values the functions, variables,
// function and variable templates and enumerators. A using-declaration
// (`using ::FILE;`) counts as what it names. A name of several kinds counts
// as the first of that order; names with a part that starts with "_" are
// left out. DEPRECATED: those that a DeprecatedAttr marks (on a class
// template, on its CXXRecordDecl). Each list sorted (LC_ALL=C sort).

namespace {

// Every prefix that the other lists put before "::" is a name here: chrono, execution, filesystem,
// placeholders, pmr, regex_constants, rel_ops and this_thread. The five namespaces of literals
// have no entries of their own in those lists. "chrono_literals" stands without "literals::"
// before it because the inline namespace around it is looked through, as a program may also name
// it std::chrono_literals. An inner namespace that is added to another list needs an entry here
// too, or its own name will not be recognized as a namespace.
constexpr std::string_view NAMESPACES[] = {
    "chrono", "chrono_literals", "complex_literals", "execution", "filesystem", "literals",
    "placeholders", "pmr", "regex_constants", "rel_ops", "string_literals", "string_view_literals",
    "this_thread",
};

// An entry is the template's name without arguments, so "vector" stands for every
// std::vector<...>. Only templates that are classes themselves belong here. That parts names that
// look alike: "atomic" is here, but "atomic_flag" is in CLASSES and "atomic_int" in ALIASES;
// "pmr::polymorphic_allocator" is here, but "pmr::vector" is an alias template. Some entries, such
// as "auto_ptr", were removed from C++17 and are still declared by libstdc++; they are kept as
// names that exist, and DEPRECATED marks them.
constexpr std::string_view CLASS_TEMPLATES[] = {
    "add_const", "add_cv", "add_lvalue_reference", "add_pointer", "add_rvalue_reference",
    "add_volatile", "aligned_storage", "aligned_union", "alignment_of", "allocator",
    "allocator_traits", "array", "atomic", "auto_ptr", "auto_ptr_ref", "back_insert_iterator",
    "basic_filebuf", "basic_fstream", "basic_ifstream", "basic_ios", "basic_iostream",
    "basic_istream", "basic_istringstream", "basic_ofstream", "basic_ostream",
    "basic_ostringstream", "basic_regex", "basic_streambuf", "basic_string", "basic_string_view",
    "basic_stringbuf", "basic_stringstream", "binary_function", "binary_negate", "binder1st",
    "binder2nd", "binomial_distribution", "bit_and", "bit_not", "bit_or", "bit_xor", "bitset",
    "boyer_moore_horspool_searcher", "boyer_moore_searcher", "cauchy_distribution", "char_traits",
    "chi_squared_distribution", "chrono::duration", "chrono::duration_values", "chrono::time_point",
    "chrono::treat_as_floating_point", "codecvt", "codecvt_byname", "codecvt_utf16", "codecvt_utf8",
    "codecvt_utf8_utf16", "collate", "collate_byname", "common_type", "complex", "conditional",
    "conjunction", "const_mem_fun1_ref_t", "const_mem_fun1_t", "const_mem_fun_ref_t",
    "const_mem_fun_t", "ctype", "ctype_byname", "decay", "default_delete", "default_searcher",
    "deque", "discard_block_engine", "discrete_distribution", "disjunction", "divides", "enable_if",
    "enable_shared_from_this", "equal_to", "exponential_distribution", "extent",
    "extreme_value_distribution", "fisher_f_distribution", "forward_list", "fpos",
    "front_insert_iterator", "function", "future", "gamma_distribution", "geometric_distribution",
    "greater", "greater_equal", "gslice_array", "has_unique_object_representations",
    "has_virtual_destructor", "hash", "in_place_index_t", "in_place_type_t",
    "independent_bits_engine", "indirect_array", "initializer_list", "insert_iterator",
    "integer_sequence", "integral_constant", "invoke_result", "is_abstract", "is_aggregate",
    "is_arithmetic", "is_array", "is_assignable", "is_base_of", "is_bind_expression", "is_class",
    "is_compound", "is_const", "is_constructible", "is_convertible", "is_copy_assignable",
    "is_copy_constructible", "is_default_constructible", "is_destructible", "is_empty", "is_enum",
    "is_error_code_enum", "is_error_condition_enum", "is_execution_policy", "is_final",
    "is_floating_point", "is_function", "is_fundamental", "is_integral", "is_invocable",
    "is_invocable_r", "is_literal_type", "is_lvalue_reference", "is_member_function_pointer",
    "is_member_object_pointer", "is_member_pointer", "is_move_assignable", "is_move_constructible",
    "is_nothrow_assignable", "is_nothrow_constructible", "is_nothrow_copy_assignable",
    "is_nothrow_copy_constructible", "is_nothrow_default_constructible", "is_nothrow_destructible",
    "is_nothrow_invocable", "is_nothrow_invocable_r", "is_nothrow_move_assignable",
    "is_nothrow_move_constructible", "is_nothrow_swappable", "is_nothrow_swappable_with",
    "is_null_pointer", "is_object", "is_placeholder", "is_pod", "is_pointer", "is_polymorphic",
    "is_reference", "is_rvalue_reference", "is_same", "is_scalar", "is_signed",
    "is_standard_layout", "is_swappable", "is_swappable_with", "is_trivial",
    "is_trivially_assignable", "is_trivially_constructible", "is_trivially_copy_assignable",
    "is_trivially_copy_constructible", "is_trivially_copyable",
    "is_trivially_default_constructible", "is_trivially_destructible",
    "is_trivially_move_assignable", "is_trivially_move_constructible", "is_union", "is_unsigned",
    "is_void", "is_volatile", "istream_iterator", "istreambuf_iterator", "iterator",
    "iterator_traits", "less", "less_equal", "linear_congruential_engine", "list", "lock_guard",
    "logical_and", "logical_not", "logical_or", "lognormal_distribution", "make_signed",
    "make_unsigned", "map", "mask_array", "match_results", "mem_fun1_ref_t", "mem_fun1_t",
    "mem_fun_ref_t", "mem_fun_t", "mersenne_twister_engine", "messages", "messages_byname", "minus",
    "modulus", "money_get", "money_put", "moneypunct", "moneypunct_byname", "move_iterator",
    "multimap", "multiplies", "multiset", "negate", "negation", "negative_binomial_distribution",
    "normal_distribution", "not_equal_to", "num_get", "num_put", "numeric_limits", "numpunct",
    "numpunct_byname", "optional", "ostream_iterator", "ostreambuf_iterator", "owner_less",
    "packaged_task", "pair", "piecewise_constant_distribution", "piecewise_linear_distribution",
    "plus", "pmr::polymorphic_allocator", "pointer_to_binary_function", "pointer_to_unary_function",
    "pointer_traits", "poisson_distribution", "priority_queue", "promise", "queue", "rank", "ratio",
    "ratio_equal", "ratio_greater", "ratio_greater_equal", "ratio_less", "ratio_less_equal",
    "ratio_not_equal", "raw_storage_iterator", "reference_wrapper", "regex_iterator",
    "regex_token_iterator", "regex_traits", "remove_all_extents", "remove_const", "remove_cv",
    "remove_extent", "remove_pointer", "remove_reference", "remove_volatile", "result_of",
    "reverse_iterator", "scoped_allocator_adaptor", "scoped_lock", "set", "shared_future",
    "shared_lock", "shared_ptr", "shuffle_order_engine", "slice_array", "stack",
    "student_t_distribution", "sub_match", "subtract_with_carry_engine", "time_get",
    "time_get_byname", "time_put", "time_put_byname", "tuple", "tuple_element", "tuple_size",
    "unary_function", "unary_negate", "underlying_type", "uniform_int_distribution",
    "uniform_real_distribution", "unique_lock", "unique_ptr", "unordered_map", "unordered_multimap",
    "unordered_multiset", "unordered_set", "uses_allocator", "valarray", "variant",
    "variant_alternative", "variant_size", "vector", "wbuffer_convert", "weak_ptr",
    "weibull_distribution", "wstring_convert",
};

// These take arguments as class templates do, but name another type instead of being one:
// std::decay_t<T> is std::decay<T>::type, and std::pmr::vector<T> is a std::vector with a
// polymorphic allocator. The trait and its alias are therefore two entries of different kinds,
// "decay" in CLASS_TEMPLATES and "decay_t" here. The ending "_t" does not settle the kind:
// "in_place_type_t" is a class template, "nothrow_t" a class, "align_val_t" an enumeration and
// "size_t" an alias.
constexpr std::string_view ALIAS_TEMPLATES[] = {
    "add_const_t", "add_cv_t", "add_lvalue_reference_t", "add_pointer_t", "add_rvalue_reference_t",
    "add_volatile_t", "aligned_storage_t", "aligned_union_t", "bool_constant", "common_type_t",
    "conditional_t", "decay_t", "enable_if_t", "index_sequence", "index_sequence_for",
    "invoke_result_t", "make_index_sequence", "make_integer_sequence", "make_signed_t",
    "make_unsigned_t", "pmr::basic_string", "pmr::deque", "pmr::forward_list", "pmr::list",
    "pmr::map", "pmr::match_results", "pmr::multimap", "pmr::multiset", "pmr::set",
    "pmr::unordered_map", "pmr::unordered_multimap", "pmr::unordered_multiset",
    "pmr::unordered_set", "pmr::vector", "ratio_add", "ratio_divide", "ratio_multiply",
    "ratio_subtract", "remove_all_extents_t", "remove_const_t", "remove_cv_t", "remove_extent_t",
    "remove_pointer_t", "remove_reference_t", "remove_volatile_t", "result_of_t", "tuple_element_t",
    "underlying_type_t", "variant_alternative_t", "void_t",
};

// Classes that are named without template arguments. "bernoulli_distribution" is here, apart from
// the other random number distributions, because it is not a template: its result is always bool.
// Structures of the C library count too, when the global declaration that std takes over is a
// structure with a name of its own, as with "tm" and "lconv"; "div_t" and "FILE" are typedefs
// there, and so are in ALIASES.
constexpr std::string_view CLASSES[] = {
    "adopt_lock_t", "allocator_arg_t", "any", "atomic_flag", "bad_alloc", "bad_any_cast",
    "bad_array_new_length", "bad_cast", "bad_exception", "bad_function_call", "bad_optional_access",
    "bad_typeid", "bad_variant_access", "bad_weak_ptr", "bernoulli_distribution",
    "bidirectional_iterator_tag", "chrono::steady_clock", "chrono::system_clock", "codecvt_base",
    "condition_variable", "condition_variable_any", "ctype_base", "defer_lock_t", "domain_error",
    "error_category", "error_code", "error_condition", "exception", "exception_ptr",
    "execution::parallel_policy", "execution::parallel_unsequenced_policy",
    "execution::sequenced_policy", "execution::unsequenced_policy", "facet",
    "filesystem::directory_entry", "filesystem::directory_iterator", "filesystem::file_status",
    "filesystem::filesystem_error", "filesystem::iterator", "filesystem::path",
    "filesystem::recursive_directory_iterator", "filesystem::space_info", "forward_iterator_tag",
    "from_chars_result", "future_error", "gslice", "id", "in_place_t", "input_iterator_tag",
    "invalid_argument", "ios_base", "lconv", "length_error", "locale", "logic_error",
    "messages_base", "money_base", "monostate", "mutex", "nested_exception", "nothrow_t",
    "nullopt_t", "once_flag", "out_of_range", "output_iterator_tag", "overflow_error",
    "piecewise_construct_t", "pmr::memory_resource", "pmr::monotonic_buffer_resource",
    "pmr::pool_options", "pmr::synchronized_pool_resource", "pmr::unsynchronized_pool_resource",
    "random_access_iterator_tag", "random_device", "range_error", "recursive_mutex",
    "recursive_timed_mutex", "regex_error", "runtime_error", "seed_seq", "sentry", "shared_mutex",
    "shared_timed_mutex", "slice", "system_error", "thread", "time_base", "timed_mutex", "timespec",
    "tm", "to_chars_result", "try_to_lock_t", "type_index", "type_info", "underflow_error",
};

// Scoped and unscoped enumerations alike: "byte" is declared with enum class, "float_round_style"
// with a plain enum. Some of these are enumerations by the library's choice: the standard asks
// only for a bitmask type for "regex_constants::syntax_option_type" and
// "regex_constants::match_flag_type", so a list made with another library could hold them as
// another kind.
constexpr std::string_view ENUMERATIONS[] = {
    "align_val_t", "byte", "chars_format", "codecvt_mode", "cv_status", "errc",
    "filesystem::copy_options", "filesystem::directory_options", "filesystem::file_type",
    "filesystem::perm_options", "filesystem::perms", "float_denorm_style", "float_round_style",
    "future_errc", "future_status", "io_errc", "launch", "memory_order", "pointer_safety",
    "regex_constants::error_type", "regex_constants::match_flag_type",
    "regex_constants::syntax_option_type",
};

// Names that stand for a type declared elsewhere and take no arguments: "string" for a
// std::basic_string, "chrono::seconds" for a std::chrono::duration, "true_type" for a
// std::integral_constant. What they stand for is not recorded here, only that they are aliases.
// "chrono::high_resolution_clock" is one because libstdc++ defines it as another clock; the
// standard leaves that open. The order is that of the bytes: "FILE" comes first since capitals
// precede small letters, and "int8_t" precedes "int_fast16_t" since digits precede the underscore.
constexpr std::string_view ALIASES[] = {
    "FILE", "atomic_bool", "atomic_char", "atomic_char16_t", "atomic_char32_t", "atomic_int",
    "atomic_int16_t", "atomic_int32_t", "atomic_int64_t", "atomic_int8_t", "atomic_int_fast16_t",
    "atomic_int_fast32_t", "atomic_int_fast64_t", "atomic_int_fast8_t", "atomic_int_least16_t",
    "atomic_int_least32_t", "atomic_int_least64_t", "atomic_int_least8_t", "atomic_intmax_t",
    "atomic_intptr_t", "atomic_llong", "atomic_long", "atomic_ptrdiff_t", "atomic_schar",
    "atomic_short", "atomic_size_t", "atomic_uchar", "atomic_uint", "atomic_uint16_t",
    "atomic_uint32_t", "atomic_uint64_t", "atomic_uint8_t", "atomic_uint_fast16_t",
    "atomic_uint_fast32_t", "atomic_uint_fast64_t", "atomic_uint_fast8_t", "atomic_uint_least16_t",
    "atomic_uint_least32_t", "atomic_uint_least64_t", "atomic_uint_least8_t", "atomic_uintmax_t",
    "atomic_uintptr_t", "atomic_ullong", "atomic_ulong", "atomic_ushort", "atomic_wchar_t", "atto",
    "centi", "chrono::high_resolution_clock", "chrono::hours", "chrono::microseconds",
    "chrono::milliseconds", "chrono::minutes", "chrono::nanoseconds", "chrono::seconds", "clock_t",
    "cmatch", "cregex_iterator", "cregex_token_iterator", "csub_match", "deca", "deci",
    "default_random_engine", "div_t", "double_t", "exa", "false_type", "femto", "fenv_t",
    "fexcept_t", "filebuf", "filesystem::file_time_type", "float_t", "fpos_t", "fstream", "giga",
    "hecto", "ifstream", "imaxdiv_t", "int16_t", "int32_t", "int64_t", "int8_t", "int_fast16_t",
    "int_fast32_t", "int_fast64_t", "int_fast8_t", "int_least16_t", "int_least32_t",
    "int_least64_t", "int_least8_t", "intmax_t", "intptr_t", "ios", "iostream", "istream",
    "istringstream", "jmp_buf", "kilo", "knuth_b", "ldiv_t", "lldiv_t", "max_align_t", "mbstate_t",
    "mega", "micro", "milli", "minstd_rand", "minstd_rand0", "mt19937", "mt19937_64", "nano",
    "new_handler", "nullptr_t", "ofstream", "ostream", "ostringstream", "peta", "pico",
    "pmr::cmatch", "pmr::smatch", "pmr::string", "pmr::u16string", "pmr::u32string", "pmr::wcmatch",
    "pmr::wsmatch", "pmr::wstring", "ptrdiff_t", "ranlux24", "ranlux24_base", "ranlux48",
    "ranlux48_base", "regex", "sig_atomic_t", "size_t", "smatch", "sregex_iterator",
    "sregex_token_iterator", "ssub_match", "streambuf", "streamoff", "streampos", "streamsize",
    "string", "string_view", "stringbuf", "stringstream", "tera", "terminate_handler", "time_t",
    "true_type", "u16streampos", "u16string", "u16string_view", "u32streampos", "u32string",
    "u32string_view", "uint16_t", "uint32_t", "uint64_t", "uint8_t", "uint_fast16_t",
    "uint_fast32_t", "uint_fast64_t", "uint_fast8_t", "uint_least16_t", "uint_least32_t",
    "uint_least64_t", "uint_least8_t", "uintmax_t", "uintptr_t", "unexpected_handler", "va_list",
    "wcmatch", "wcregex_iterator", "wcregex_token_iterator", "wcsub_match", "wctrans_t", "wctype_t",
    "wfilebuf", "wfstream", "wifstream", "wint_t", "wios", "wiostream", "wistream",
    "wistringstream", "wofstream", "wostream", "wostringstream", "wregex", "wsmatch",
    "wsregex_iterator", "wsregex_token_iterator", "wssub_match", "wstreambuf", "wstreampos",
    "wstring", "wstring_view", "wstringbuf", "wstringstream",
};

// Whatever is used in an expression and not as a type: functions, objects such as "cout", and
// variable templates such as "is_same_v". Overloads share one entry. Many stand beside a type of a
// similar name, as "nullopt" does beside "nullopt_t" in CLASSES. Macros are not declarations and
// so have no entry: "longjmp" is here, setjmp is not. The entries from "placeholders::_1" to
// "placeholders::_29" are kept although their last part starts with an underscore, and are sorted
// as text, with "_10" before "_2"; a remade list has to keep them.
constexpr std::string_view VALUES[] = {
    "abort", "abs", "accumulate", "acos", "acosh", "acoshf", "acoshl", "addressof",
    "adjacent_difference", "adjacent_find", "adopt_lock", "advance", "align", "aligned_alloc",
    "alignment_of_v", "alignment_value", "all_of", "allocate_shared", "allocator_arg", "any_cast",
    "any_of", "apply", "arg", "as_const", "asctime", "asin", "asinh", "asinhf", "asinhl",
    "assoc_laguerre", "assoc_laguerref", "assoc_laguerrel", "assoc_legendre", "assoc_legendref",
    "assoc_legendrel", "async", "at_quick_exit", "atan", "atan2", "atanh", "atanhf", "atanhl",
    "atexit", "atof", "atoi", "atol", "atoll", "atomic_compare_exchange_strong",
    "atomic_compare_exchange_strong_explicit", "atomic_compare_exchange_weak",
    "atomic_compare_exchange_weak_explicit", "atomic_exchange", "atomic_exchange_explicit",
    "atomic_fetch_add", "atomic_fetch_add_explicit", "atomic_fetch_and",
    "atomic_fetch_and_explicit", "atomic_fetch_or", "atomic_fetch_or_explicit", "atomic_fetch_sub",
    "atomic_fetch_sub_explicit", "atomic_fetch_xor", "atomic_fetch_xor_explicit",
    "atomic_flag_clear", "atomic_flag_clear_explicit", "atomic_flag_test_and_set",
    "atomic_flag_test_and_set_explicit", "atomic_init", "atomic_is_lock_free", "atomic_load",
    "atomic_load_explicit", "atomic_signal_fence", "atomic_store", "atomic_store_explicit",
    "atomic_thread_fence", "back_inserter", "begin", "beta", "betaf", "betal", "binary_search",
    "bind", "bind1st", "bind2nd", "boolalpha", "bsearch", "btowc", "c16rtomb", "c32rtomb",
    "call_once", "calloc", "cbegin", "cbrt", "cbrtf", "cbrtl", "ceil", "cend", "cerr",
    "chrono::abs", "chrono::ceil", "chrono::duration_cast", "chrono::floor", "chrono::operator",
    "chrono::round", "chrono::time_point_cast", "chrono::treat_as_floating_point_v", "cin", "clamp",
    "clearerr", "clock", "clog", "combine", "comp_ellint_1", "comp_ellint_1f", "comp_ellint_1l",
    "comp_ellint_2", "comp_ellint_2f", "comp_ellint_2l", "comp_ellint_3", "comp_ellint_3f",
    "comp_ellint_3l", "conj", "conjunction_v", "const_pointer_cast", "copy", "copy_backward",
    "copy_if", "copy_n", "copysign", "copysignf", "copysignl", "cos", "cosh", "count", "count_if",
    "cout", "crbegin", "cref", "crend", "ctime", "cyl_bessel_i", "cyl_bessel_if", "cyl_bessel_il",
    "cyl_bessel_j", "cyl_bessel_jf", "cyl_bessel_jl", "cyl_bessel_k", "cyl_bessel_kf",
    "cyl_bessel_kl", "cyl_neumann", "cyl_neumannf", "cyl_neumannl", "data", "dec",
    "declare_no_pointers", "declare_reachable", "declval", "defaultfloat", "defer_lock", "destroy",
    "destroy_at", "destroy_n", "difftime", "disjunction_v", "distance", "div",
    "dynamic_pointer_cast", "ellint_1", "ellint_1f", "ellint_1l", "ellint_2", "ellint_2f",
    "ellint_2l", "ellint_3", "ellint_3f", "ellint_3l", "emplace", "emplace_back", "emplace_front",
    "empty", "end", "endl", "ends", "equal", "equal_range", "erf", "erfc", "erfcf", "erfcl", "erff",
    "erfl", "exchange", "exclusive_scan", "execution::par", "execution::par_unseq",
    "execution::seq", "execution::unseq", "exit", "exp", "exp2", "exp2f", "exp2l", "expint",
    "expintf", "expintl", "expm1", "expm1f", "expm1l", "extent_v", "fabs", "fclose", "fdim",
    "fdimf", "fdiml", "feclearexcept", "fegetenv", "fegetexceptflag", "fegetround", "feholdexcept",
    "feof", "feraiseexcept", "ferror", "fesetenv", "fesetexceptflag", "fesetround", "fetestexcept",
    "feupdateenv", "fflush", "fgetc", "fgetpos", "fgets", "fgetwc", "fgetws",
    "filesystem::absolute", "filesystem::begin", "filesystem::canonical", "filesystem::copy",
    "filesystem::copy_file", "filesystem::copy_symlink", "filesystem::create_directories",
    "filesystem::create_directory", "filesystem::create_directory_symlink",
    "filesystem::create_hard_link", "filesystem::create_symlink", "filesystem::current_path",
    "filesystem::end", "filesystem::equivalent", "filesystem::exists", "filesystem::file_size",
    "filesystem::generic_string", "filesystem::hard_link_count", "filesystem::hash_value",
    "filesystem::is_block_file", "filesystem::is_character_file", "filesystem::is_directory",
    "filesystem::is_empty", "filesystem::is_fifo", "filesystem::is_other",
    "filesystem::is_regular_file", "filesystem::is_socket", "filesystem::is_symlink",
    "filesystem::last_write_time", "filesystem::operator", "filesystem::permissions",
    "filesystem::proximate", "filesystem::read_symlink", "filesystem::relative",
    "filesystem::remove", "filesystem::remove_all", "filesystem::rename", "filesystem::resize_file",
    "filesystem::space", "filesystem::status", "filesystem::status_known", "filesystem::string",
    "filesystem::swap", "filesystem::symlink_status", "filesystem::temp_directory_path",
    "filesystem::u8path", "filesystem::weakly_canonical", "fill", "fill_n", "find", "find_end",
    "find_first_of", "find_if", "find_if_not", "fixed", "floor", "flush", "fma", "fmaf", "fmal",
    "fmax", "fmaxf", "fmaxl", "fmin", "fminf", "fminl", "fmod", "fopen", "for_each", "for_each_n",
    "format", "forward", "forward_as_tuple", "fpclassify", "fprintf", "fputc", "fputs", "fputwc",
    "fputws", "fread", "free", "freopen", "frexp", "from_chars", "front_inserter", "fscanf",
    "fseek", "fsetpos", "ftell", "future_category", "fwide", "fwprintf", "fwrite", "fwscanf", "gcd",
    "generate", "generate_canonical", "generate_n", "generic_category", "get", "get_deleter",
    "get_if", "get_money", "get_new_handler", "get_pointer_safety", "get_temporary_buffer",
    "get_terminate", "get_time", "get_unexpected", "getc", "getchar", "getenv", "getline", "getwc",
    "getwchar", "gmtime", "has_facet", "has_unique_object_representations_v",
    "has_virtual_destructor_v", "hermite", "hermitef", "hermitel", "hex", "hexfloat",
    "holds_alternative", "hypot", "hypotf", "hypotl", "ignore", "ilogb", "ilogbf", "ilogbl", "imag",
    "imaxabs", "imaxdiv", "implicit", "in_place", "in_place_index", "in_place_type", "includes",
    "inclusive_scan", "inner_product", "inplace_merge", "insert", "insert_after", "inserter",
    "internal", "intl", "invoke", "iostream_category", "iota", "is_abstract_v", "is_aggregate_v",
    "is_arithmetic_v", "is_array_v", "is_assignable_v", "is_base_of_v", "is_bind_expression_v",
    "is_class_v", "is_compound_v", "is_const_v", "is_constructible_v", "is_convertible_v",
    "is_copy_assignable_v", "is_copy_constructible_v", "is_default_constructible_v",
    "is_destructible_v", "is_empty_v", "is_enum_v", "is_error_code_enum_v",
    "is_error_condition_enum_v", "is_execution_policy_v", "is_final_v", "is_floating_point_v",
    "is_function_v", "is_fundamental_v", "is_heap", "is_heap_until", "is_integral_v",
    "is_invocable_r_v", "is_invocable_v", "is_literal_type_v", "is_lvalue_reference_v",
    "is_member_function_pointer_v", "is_member_object_pointer_v", "is_member_pointer_v",
    "is_move_assignable_v", "is_move_constructible_v", "is_nothrow_assignable_v",
    "is_nothrow_constructible_v", "is_nothrow_copy_assignable_v", "is_nothrow_copy_constructible_v",
    "is_nothrow_default_constructible_v", "is_nothrow_destructible_v", "is_nothrow_invocable_r_v",
    "is_nothrow_invocable_v", "is_nothrow_move_assignable_v", "is_nothrow_move_constructible_v",
    "is_nothrow_swappable_v", "is_nothrow_swappable_with_v", "is_null_pointer_v", "is_object_v",
    "is_partitioned", "is_permutation", "is_placeholder_v", "is_pod_v", "is_pointer_v",
    "is_polymorphic_v", "is_reference_v", "is_rvalue_reference_v", "is_same_v", "is_scalar_v",
    "is_signed_v", "is_sorted", "is_sorted_until", "is_standard_layout_v", "is_swappable_v",
    "is_swappable_with_v", "is_trivial_v", "is_trivially_assignable_v",
    "is_trivially_constructible_v", "is_trivially_copy_assignable_v",
    "is_trivially_copy_constructible_v", "is_trivially_copyable_v",
    "is_trivially_default_constructible_v", "is_trivially_destructible_v",
    "is_trivially_move_assignable_v", "is_trivially_move_constructible_v", "is_union_v",
    "is_unsigned_v", "is_void_v", "is_volatile_v", "isalnum", "isalpha", "isblank", "iscntrl",
    "isdigit", "isfinite", "isgraph", "isgreater", "isgreaterequal", "isinf", "isless",
    "islessequal", "islessgreater", "islower", "isnan", "isnormal", "isprint", "ispunct", "isspace",
    "isunordered", "isupper", "iswalnum", "iswalpha", "iswblank", "iswcntrl", "iswctype",
    "iswdigit", "iswgraph", "iswlower", "iswprint", "iswpunct", "iswspace", "iswupper", "iswxdigit",
    "isxdigit", "iter_swap", "kill_dependency", "labs", "laguerre", "laguerref", "laguerrel",
    "launder", "lcm", "ldexp", "ldiv", "left", "legendre", "legendref", "legendrel",
    "lexicographical_compare", "lgamma", "lgammaf", "lgammal", "llabs", "lldiv", "llrint",
    "llrintf", "llrintl", "llround", "llroundf", "llroundl", "localeconv", "localtime", "lock",
    "log", "log10", "log1p", "log1pf", "log1pl", "log2", "log2f", "log2l", "logb", "logbf", "logbl",
    "longjmp", "lookup_classname", "lookup_collatename", "lower_bound", "lrint", "lrintf", "lrintl",
    "lround", "lroundf", "lroundl", "make_any", "make_error_code", "make_error_condition",
    "make_exception_ptr", "make_from_tuple", "make_heap", "make_move_iterator", "make_optional",
    "make_pair", "make_reverse_iterator", "make_shared", "make_tuple", "make_unique", "malloc",
    "max", "max_element", "mblen", "mbrlen", "mbrtoc16", "mbrtoc32", "mbrtowc", "mbsinit",
    "mbsrtowcs", "mbstowcs", "mbtowc", "mem_fn", "mem_fun", "mem_fun_ref", "memchr", "memcmp",
    "memcpy", "memmove", "memset", "merge", "min", "min_element", "minmax", "minmax_element",
    "mismatch", "mktime", "modf", "move", "move_backward", "move_if_noexcept", "nan", "nanf",
    "nanl", "nearbyint", "nearbyintf", "nearbyintl", "negation_v", "next", "next_permutation",
    "nextafter", "nextafterf", "nextafterl", "nexttoward", "nexttowardf", "nexttowardl",
    "noboolalpha", "none_of", "norm", "noshowbase", "noshowpoint", "noshowpos", "noskipws", "not1",
    "not2", "not_fn", "nothrow", "notify_all_at_thread_exit", "nounitbuf", "nouppercase", "npos",
    "nth_element", "nullopt", "oct", "operator", "param_type", "partial_sort", "partial_sort_copy",
    "partial_sum", "partition", "partition_copy", "partition_point", "perror",
    "piecewise_construct", "placeholders::_1", "placeholders::_10", "placeholders::_11",
    "placeholders::_12", "placeholders::_13", "placeholders::_14", "placeholders::_15",
    "placeholders::_16", "placeholders::_17", "placeholders::_18", "placeholders::_19",
    "placeholders::_2", "placeholders::_20", "placeholders::_21", "placeholders::_22",
    "placeholders::_23", "placeholders::_24", "placeholders::_25", "placeholders::_26",
    "placeholders::_27", "placeholders::_28", "placeholders::_29", "placeholders::_3",
    "placeholders::_4", "placeholders::_5", "placeholders::_6", "placeholders::_7",
    "placeholders::_8", "placeholders::_9", "pmr::get_default_resource", "pmr::new_delete_resource",
    "pmr::null_memory_resource", "pmr::operator", "pmr::set_default_resource", "polar", "pop_heap",
    "pow", "prev", "prev_permutation", "printf", "proj", "ptr_fun", "push_heap", "put_money",
    "put_time", "putc", "putchar", "puts", "putwc", "putwchar", "qsort", "quick_exit", "quoted",
    "raise", "rand", "random_shuffle", "rank_v", "ratio_equal_v", "ratio_greater_equal_v",
    "ratio_greater_v", "ratio_less_equal_v", "ratio_less_v", "ratio_not_equal_v", "rbegin", "real",
    "realloc", "reduce", "ref", "regex_constants::ECMAScript", "regex_constants::awk",
    "regex_constants::basic", "regex_constants::collate", "regex_constants::egrep",
    "regex_constants::error_backref", "regex_constants::error_badbrace",
    "regex_constants::error_badrepeat", "regex_constants::error_brace",
    "regex_constants::error_brack", "regex_constants::error_collate",
    "regex_constants::error_complexity", "regex_constants::error_ctype",
    "regex_constants::error_escape", "regex_constants::error_paren", "regex_constants::error_range",
    "regex_constants::error_space", "regex_constants::error_stack", "regex_constants::extended",
    "regex_constants::format_default", "regex_constants::format_first_only",
    "regex_constants::format_no_copy", "regex_constants::format_sed", "regex_constants::grep",
    "regex_constants::icase", "regex_constants::match_any", "regex_constants::match_continuous",
    "regex_constants::match_default", "regex_constants::match_not_bol",
    "regex_constants::match_not_bow", "regex_constants::match_not_eol",
    "regex_constants::match_not_eow", "regex_constants::match_not_null",
    "regex_constants::match_prev_avail", "regex_constants::multiline", "regex_constants::nosubs",
    "regex_constants::operator", "regex_constants::optimize", "regex_match", "regex_replace",
    "regex_search", "reinterpret_pointer_cast", "rel_ops::operator", "remainder", "remainderf",
    "remainderl", "remove", "remove_copy", "remove_copy_if", "remove_if", "remquo", "remquof",
    "remquol", "rename", "rend", "replace", "replace_copy", "replace_copy_if", "replace_if",
    "resetiosflags", "rethrow_exception", "rethrow_if_nested", "return_temporary_buffer", "reverse",
    "reverse_copy", "rewind", "riemann_zeta", "riemann_zetaf", "riemann_zetal", "right", "rint",
    "rintf", "rintl", "rotate", "rotate_copy", "round", "roundf", "roundl", "sample", "scalbln",
    "scalblnf", "scalblnl", "scalbn", "scalbnf", "scalbnl", "scanf", "scientific", "search",
    "search_n", "seed", "set_difference", "set_intersection", "set_new_handler",
    "set_symmetric_difference", "set_union", "setbase", "setbuf", "setfill", "setiosflags",
    "setlocale", "setprecision", "setvbuf", "setw", "showbase", "showpoint", "showpos", "shuffle",
    "signal", "signbit", "sin", "sinh", "size", "skipws", "snprintf", "sort", "sort_heap",
    "sph_bessel", "sph_besself", "sph_bessell", "sph_legendre", "sph_legendref", "sph_legendrel",
    "sph_neumann", "sph_neumannf", "sph_neumannl", "sprintf", "sqrt", "srand", "sscanf",
    "stable_partition", "stable_sort", "static_pointer_cast", "stod", "stof", "stoi", "stol",
    "stold", "stoll", "stoul", "stoull", "strcat", "strchr", "strcmp", "strcoll", "strcpy",
    "strcspn", "strerror", "strftime", "strlen", "strncat", "strncmp", "strncpy", "strpbrk",
    "strrchr", "strspn", "strstr", "strtod", "strtof", "strtoimax", "strtok", "strtol", "strtold",
    "strtoll", "strtoul", "strtoull", "strtoumax", "strxfrm", "swap", "swap_ranges", "swprintf",
    "swscanf", "system", "system_category", "tan", "tanh", "terminate", "tgamma", "tgammaf",
    "tgammal", "this_thread::get_id", "this_thread::sleep_for", "this_thread::sleep_until",
    "this_thread::yield", "throw_with_nested", "tie", "time", "timespec_get", "tmpfile", "tmpnam",
    "to_chars", "to_integer", "to_string", "to_wstring", "tolower", "toupper", "towctrans",
    "towlower", "towupper", "transform", "transform_exclusive_scan", "transform_inclusive_scan",
    "transform_reduce", "trunc", "truncf", "truncl", "try_lock", "try_to_lock", "tuple_cat",
    "tuple_size_v", "uncaught_exception", "uncaught_exceptions", "undeclare_no_pointers",
    "undeclare_reachable", "unexpected", "ungetc", "ungetwc", "uninitialized_copy",
    "uninitialized_copy_n", "uninitialized_default_construct", "uninitialized_default_construct_n",
    "uninitialized_fill", "uninitialized_fill_n", "uninitialized_move", "uninitialized_move_n",
    "uninitialized_value_construct", "uninitialized_value_construct_n", "unique", "unique_copy",
    "unitbuf", "upper_bound", "uppercase", "use_facet", "uses_allocator_v", "variant_npos",
    "variant_size_v", "vfprintf", "vfscanf", "vfwprintf", "vfwscanf", "visit", "vprintf", "vscanf",
    "vsnprintf", "vsprintf", "vsscanf", "vswprintf", "vswscanf", "vwprintf", "vwscanf", "wcerr",
    "wcin", "wclog", "wcout", "wcrtomb", "wcscat", "wcschr", "wcscmp", "wcscoll", "wcscpy",
    "wcscspn", "wcsftime", "wcslen", "wcsncat", "wcsncmp", "wcsncpy", "wcspbrk", "wcsrchr",
    "wcsrtombs", "wcsspn", "wcsstr", "wcstod", "wcstof", "wcstoimax", "wcstok", "wcstol", "wcstold",
    "wcstoll", "wcstombs", "wcstoul", "wcstoull", "wcstoumax", "wcsxfrm", "wctob", "wctomb",
    "wctrans", "wctype", "wmemchr", "wmemcmp", "wmemcpy", "wmemmove", "wmemset", "wprintf", "ws",
    "wscanf",
};

// A mark set on top of the kind and not a kind itself. Each name here is also in one of the lists
// above, which gives its kind: "auto_ptr" is a class template, "unexpected_handler" an alias,
// "get_unexpected" a value. A name added only here would have no effect, because this list is
// consulted after a kind has been found. The spelling must be the same in both places, with any
// inner namespace: "iterator" marks std::iterator and has nothing to do with
// "filesystem::iterator".
constexpr std::string_view DEPRECATED[] = {
    "auto_ptr", "auto_ptr_ref", "binary_function", "binary_negate", "binder1st", "binder2nd",
    "const_mem_fun1_ref_t", "const_mem_fun1_t", "const_mem_fun_ref_t", "const_mem_fun_t",
    "get_unexpected", "is_literal_type", "iterator", "mem_fun1_ref_t", "mem_fun1_t",
    "mem_fun_ref_t", "mem_fun_t", "pointer_to_binary_function", "pointer_to_unary_function",
    "raw_storage_iterator", "unary_function", "unary_negate", "uncaught_exception", "unexpected",
    "unexpected_handler",
};

// Each index is a constant computed by the compiler from the array it is given, so it costs
// nothing at startup and follows the list when names are added or removed. It has to come after
// its array, and it is of use with that array only: standardName passes the two side by side.
constexpr NameIndex NAMESPACE_INDEX(NAMESPACES);
// The lookup relies on the order of the list, so a name put in the wrong place ends the build here
// with the name of the list, instead of being missed at run time. The order wanted is that of
// LC_ALL=C sort; the sort of another locale may ignore punctuation or case and put names with "_"
// or "::" elsewhere.
static_assert(NAMESPACE_INDEX.sorted, "NAMESPACES must be sorted");
constexpr NameIndex CLASS_TEMPLATE_INDEX(CLASS_TEMPLATES);
static_assert(CLASS_TEMPLATE_INDEX.sorted, "CLASS_TEMPLATES must be sorted");
// "ALIAS_TEMPLATE_INDEX" and "ALIAS_INDEX", like "CLASS_TEMPLATE_INDEX" and "CLASS_INDEX", differ
// by one word but describe different lists. Keep the names matched when editing here or in the
// table of standardName.
constexpr NameIndex ALIAS_TEMPLATE_INDEX(ALIAS_TEMPLATES);
static_assert(ALIAS_TEMPLATE_INDEX.sorted, "ALIAS_TEMPLATES must be sorted");
constexpr NameIndex CLASS_INDEX(CLASSES);
static_assert(CLASS_INDEX.sorted, "CLASSES must be sorted");
constexpr NameIndex ENUMERATION_INDEX(ENUMERATIONS);
static_assert(ENUMERATION_INDEX.sorted, "ENUMERATIONS must be sorted");
constexpr NameIndex ALIAS_INDEX(ALIASES);
static_assert(ALIAS_INDEX.sorted, "ALIASES must be sorted");
constexpr NameIndex VALUE_INDEX(VALUES);
static_assert(VALUE_INDEX.sorted, "VALUES must be sorted");
// This index has no row in the table of standardName, since being deprecated is no kind; it is
// used there only once a kind is known.
constexpr NameIndex DEPRECATED_INDEX(DEPRECATED);
static_assert(DEPRECATED_INDEX.sorted, "DEPRECATED must be sorted");

}  // namespace

// Searches the lists of kinds one after another and returns the first kind whose list has the
// name, together with whether DEPRECATED has it too. The name is looked up as written, so it must
// be given as it is within std: "chrono::duration", not "std::chrono::duration" or "duration". For
// "pmr::vector" the first two lists have no such entry and the third does, so the result is
// AliasTemplate, not deprecated; plain "vector" already stops at the second list as a
// ClassTemplate.
StandardName standardName(std::string_view name) {
  // The rows keep the order of precedence by which the lists were made: namespaces, class
  // templates, alias templates, classes, enumerations, aliases, values. Since the first hit wins,
  // moving a row would change the answer for a name that came to be in two lists. A new kind needs
  // its array, index and assertion above and a row here, and, if its names are types, a line in
  // closestStandardType as well.
  const struct {
    // Gives every row the same type although the arrays behind them have different lengths, which
    // is what lets one loop go over them all.
    NameTable table;
    // The kind to report when the table beside it has the name. Nothing ties the two together but
    // their place in the same row, so a mismatched pair would compile and give wrong kinds.
    StandardNameKind kind;
  } kinds[] = {
      {NameTable(NAMESPACES, NAMESPACE_INDEX), StandardNameKind::Namespace},
      {NameTable(CLASS_TEMPLATES, CLASS_TEMPLATE_INDEX), StandardNameKind::ClassTemplate},
      {NameTable(ALIAS_TEMPLATES, ALIAS_TEMPLATE_INDEX), StandardNameKind::AliasTemplate},
      {NameTable(CLASSES, CLASS_INDEX), StandardNameKind::Class},
      {NameTable(ENUMERATIONS, ENUMERATION_INDEX), StandardNameKind::Enumeration},
      {NameTable(ALIASES, ALIAS_INDEX), StandardNameKind::Alias},
      {NameTable(VALUES, VALUE_INDEX), StandardNameKind::Value},
  };
  // Goes through the rows in the order they are written. An alias such as "string" is therefore
  // asked of five tables in vain (namespaces, class templates, alias templates, classes,
  // enumerations) before the sixth has it, and a name that std lacks is asked of all seven.
  for (const auto& kind : kinds) {
    if (kind.table.contains(name)) {
      // The second value is worked out only here, after a hit, and in the same way for every kind.
      // "unexpected" is found among the values and in DEPRECATED, which gives Value and true;
      // "sort" is found among the values only, which gives Value and false. Returning at once is
      // what makes the earlier row win.
      return {kind.kind, NameTable(DEPRECATED, DEPRECATED_INDEX).contains(name)};
    }
  }
  // No list has the name. The result is a StandardName with its default members, so those defaults
  // have to mean "not a name of std" to the callers. An empty name ends here too, as no list has
  // an empty entry, and so does a name that is written with "std::" in front.
  return {};
}

// Offers every type name of std to a ClosestName made for the given name, and returns the one it
// settles on. Unlike standardName it cannot use the sorted indexes, which serve for finding a name
// that is there: a misspelled one may differ in its first letter, so each candidate has to be
// compared. The work grows with the length of the five lists, which suits the making of an error
// message better than a check made for every name.
std::optional<std::string> closestStandardType(std::string_view name) {
  // Carries the search from one list to the next. It is made once, before the first list, so that
  // the candidates of all five compete with one another; one object for each list would yield five
  // separate winners.
  ClosestName closest(name);
  // Generic because each list is an array of a different length and hence of a different type. The
  // parameter must stay a reference: taken by value, an array would turn into a pointer, and the
  // loop could no longer tell where it ends. The capture by reference makes each call add to the
  // same `closest`.
  const auto consider = [&](const auto& names) {
    // Candidates keep their inner namespace, so "filesystem::path" is weighed as a whole, prefix
    // included, against the given name. Each is a view of a string literal, which lives as long as
    // the program, so it remains valid after the loop that offered it has ended.
    for (const std::string_view candidate : names) closest.consider(candidate);
  };
  // From here on, only lists whose names are types or templates of types. NAMESPACES and VALUES
  // are left out on purpose: a suggestion such as "sort" or "chrono" would be of no use where a
  // type is wanted. DEPRECATED is not consulted, so an old name such as "auto_ptr", which is in
  // CLASS_TEMPLATES, can be a candidate like any other.
  consider(CLASS_TEMPLATES);
  consider(ALIAS_TEMPLATES);
  // The result does not say which list it came from, so it may be a template that needs arguments
  // or a plain class like these. A caller that has to know can pass the name to standardName,
  // which finds it, as both functions read the same lists.
  consider(CLASSES);
  consider(ENUMERATIONS);
  // Needed although aliases only stand for other types: the names that programs write most, such
  // as "string" and "size_t", are found in this list alone.
  consider(ALIASES);
  // To be asked only after the last list, since a later candidate may be closer than those before
  // it. The return type leaves room for no suggestion at all, so a caller must check for a value
  // before using it.
  return closest.best();
}
