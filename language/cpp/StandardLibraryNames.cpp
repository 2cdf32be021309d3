/*
 * Holds the fixed lists of names that the standard headers take as macros, as global types and as
 * global structs, and hands each out as a NameTable. The compiler builds an index over each list,
 * so nothing is computed at start-up and the tables can be used even while other static objects
 * are being initialized. A lookup goes from the table's first-byte bits to its hash slots and from
 * there to one entry of the list. The lists are data to be remade with the commands below, and the
 * assertions refuse one that is out of order.
 */
#include "language/cpp/StandardLibraryNames.h"

#include <iterator>

// Made with g++ 12 and clang++ 14 on Debian (glibc, libstdc++), x86-64. To
// remake, with HEADERS the includes of <cstdlib> <cstdio> <cerrno> <cstddef>
// <cstdint> <climits> <cstring> <string> <iostream>, one a line, in inc.h:
//
// Macros: for CXX in g++ clang++ and STD in c++17 gnu++17, the names that
//   $CXX -std=$STD -dM -E -x c++ - < inc.h
// defines and
//   $CXX -std=$STD -dM -E -x c++ - < /dev/null
// does not (second word of each "#define" line, cut at "("), less those
// starting with "_"; the union of the four, sorted (LC_ALL=C sort -u).
//
// Types: the candidates are the identifiers of `$CXX -std=$STD -E -P -x c++
// inc.h` (all four), less keywords, the macros above and names starting with
// "_". A translation unit of inc.h followed by "class NAME {};" for each
// candidate, one a line, is compiled with each compiler and dialect
// (-fsyntax-only, -fmax-errors=0 / -ferror-limit=0); the names on the lines
// with an error, united and sorted, less "std" (a namespace, checked apart).

namespace {

// The order is that of plain bytes, as LC_ALL=C sorts: digits, then upper case, then "_", then
// lower case. So "INT8_WIDTH" comes before "INTMAX_C", which comes before "INT_MAX", and "alloca"
// follows all the upper-case names. A sort under another locale may give an order that does not
// compile. Macros with parameters, such as "CPU_SET", stand here by name alone. "linux" and "unix"
// are absent because the compilers define them without any header, so the second command takes
// them out; Names.cpp lists them apart.
constexpr std::string_view MACROS[] = {
    "ADJ_ESTERROR", "ADJ_FREQUENCY", "ADJ_MAXERROR", "ADJ_MICRO", "ADJ_NANO", "ADJ_OFFSET",
    "ADJ_OFFSET_SINGLESHOT", "ADJ_OFFSET_SS_READ", "ADJ_SETOFFSET", "ADJ_STATUS", "ADJ_TAI",
    "ADJ_TICK", "ADJ_TIMECONST", "AIO_PRIO_DELTA_MAX", "BC_BASE_MAX", "BC_DIM_MAX", "BC_SCALE_MAX",
    "BC_STRING_MAX", "BIG_ENDIAN", "BOOL_MAX", "BOOL_WIDTH", "BUFSIZ", "BYTE_ORDER",
    "CHARCLASS_NAME_MAX", "CHAR_BIT", "CHAR_MAX", "CHAR_MIN", "CHAR_WIDTH", "CLOCKS_PER_SEC",
    "CLOCK_BOOTTIME", "CLOCK_BOOTTIME_ALARM", "CLOCK_MONOTONIC", "CLOCK_MONOTONIC_COARSE",
    "CLOCK_MONOTONIC_RAW", "CLOCK_PROCESS_CPUTIME_ID", "CLOCK_REALTIME", "CLOCK_REALTIME_ALARM",
    "CLOCK_REALTIME_COARSE", "CLOCK_TAI", "CLOCK_THREAD_CPUTIME_ID", "CLONE_CHILD_CLEARTID",
    "CLONE_CHILD_SETTID", "CLONE_DETACHED", "CLONE_FILES", "CLONE_FS", "CLONE_IO",
    "CLONE_NEWCGROUP", "CLONE_NEWIPC", "CLONE_NEWNET", "CLONE_NEWNS", "CLONE_NEWPID",
    "CLONE_NEWTIME", "CLONE_NEWUSER", "CLONE_NEWUTS", "CLONE_PARENT", "CLONE_PARENT_SETTID",
    "CLONE_PIDFD", "CLONE_PTRACE", "CLONE_SETTLS", "CLONE_SIGHAND", "CLONE_SYSVSEM", "CLONE_THREAD",
    "CLONE_UNTRACED", "CLONE_VFORK", "CLONE_VM", "COLL_WEIGHTS_MAX", "CPU_ALLOC", "CPU_ALLOC_SIZE",
    "CPU_AND", "CPU_AND_S", "CPU_CLR", "CPU_CLR_S", "CPU_COUNT", "CPU_COUNT_S", "CPU_EQUAL",
    "CPU_EQUAL_S", "CPU_FREE", "CPU_ISSET", "CPU_ISSET_S", "CPU_OR", "CPU_OR_S", "CPU_SET",
    "CPU_SETSIZE", "CPU_SET_S", "CPU_XOR", "CPU_XOR_S", "CPU_ZERO", "CPU_ZERO_S", "CSIGNAL",
    "DELAYTIMER_MAX", "E2BIG", "EACCES", "EADDRINUSE", "EADDRNOTAVAIL", "EADV", "EAFNOSUPPORT",
    "EAGAIN", "EALREADY", "EBADE", "EBADF", "EBADFD", "EBADMSG", "EBADR", "EBADRQC", "EBADSLT",
    "EBFONT", "EBUSY", "ECANCELED", "ECHILD", "ECHRNG", "ECOMM", "ECONNABORTED", "ECONNREFUSED",
    "ECONNRESET", "EDEADLK", "EDEADLOCK", "EDESTADDRREQ", "EDOM", "EDOTDOT", "EDQUOT", "EEXIST",
    "EFAULT", "EFBIG", "EHOSTDOWN", "EHOSTUNREACH", "EHWPOISON", "EIDRM", "EILSEQ", "EINPROGRESS",
    "EINTR", "EINVAL", "EIO", "EISCONN", "EISDIR", "EISNAM", "EKEYEXPIRED", "EKEYREJECTED",
    "EKEYREVOKED", "EL2HLT", "EL2NSYNC", "EL3HLT", "EL3RST", "ELIBACC", "ELIBBAD", "ELIBEXEC",
    "ELIBMAX", "ELIBSCN", "ELNRNG", "ELOOP", "EMEDIUMTYPE", "EMFILE", "EMLINK", "EMSGSIZE",
    "EMULTIHOP", "ENAMETOOLONG", "ENAVAIL", "ENETDOWN", "ENETRESET", "ENETUNREACH", "ENFILE",
    "ENOANO", "ENOBUFS", "ENOCSI", "ENODATA", "ENODEV", "ENOENT", "ENOEXEC", "ENOKEY", "ENOLCK",
    "ENOLINK", "ENOMEDIUM", "ENOMEM", "ENOMSG", "ENONET", "ENOPKG", "ENOPROTOOPT", "ENOSPC",
    "ENOSR", "ENOSTR", "ENOSYS", "ENOTBLK", "ENOTCONN", "ENOTDIR", "ENOTEMPTY", "ENOTNAM",
    "ENOTRECOVERABLE", "ENOTSOCK", "ENOTSUP", "ENOTTY", "ENOTUNIQ", "ENXIO", "EOF", "EOPNOTSUPP",
    "EOVERFLOW", "EOWNERDEAD", "EPERM", "EPFNOSUPPORT", "EPIPE", "EPROTO", "EPROTONOSUPPORT",
    "EPROTOTYPE", "ERANGE", "EREMCHG", "EREMOTE", "EREMOTEIO", "ERESTART", "ERFKILL", "EROFS",
    "ESHUTDOWN", "ESOCKTNOSUPPORT", "ESPIPE", "ESRCH", "ESRMNT", "ESTALE", "ESTRPIPE", "ETIME",
    "ETIMEDOUT", "ETOOMANYREFS", "ETXTBSY", "EUCLEAN", "EUNATCH", "EUSERS", "EWOULDBLOCK", "EXDEV",
    "EXFULL", "EXIT_FAILURE", "EXIT_SUCCESS", "EXPR_NEST_MAX", "FD_CLR", "FD_ISSET", "FD_SET",
    "FD_SETSIZE", "FD_ZERO", "FILENAME_MAX", "FOPEN_MAX", "HOST_NAME_MAX", "INT16_C", "INT16_MAX",
    "INT16_MIN", "INT16_WIDTH", "INT32_C", "INT32_MAX", "INT32_MIN", "INT32_WIDTH", "INT64_C",
    "INT64_MAX", "INT64_MIN", "INT64_WIDTH", "INT8_C", "INT8_MAX", "INT8_MIN", "INT8_WIDTH",
    "INTMAX_C", "INTMAX_MAX", "INTMAX_MIN", "INTMAX_WIDTH", "INTPTR_MAX", "INTPTR_MIN",
    "INTPTR_WIDTH", "INT_FAST16_MAX", "INT_FAST16_MIN", "INT_FAST16_WIDTH", "INT_FAST32_MAX",
    "INT_FAST32_MIN", "INT_FAST32_WIDTH", "INT_FAST64_MAX", "INT_FAST64_MIN", "INT_FAST64_WIDTH",
    "INT_FAST8_MAX", "INT_FAST8_MIN", "INT_FAST8_WIDTH", "INT_LEAST16_MAX", "INT_LEAST16_MIN",
    "INT_LEAST16_WIDTH", "INT_LEAST32_MAX", "INT_LEAST32_MIN", "INT_LEAST32_WIDTH",
    "INT_LEAST64_MAX", "INT_LEAST64_MIN", "INT_LEAST64_WIDTH", "INT_LEAST8_MAX", "INT_LEAST8_MIN",
    "INT_LEAST8_WIDTH", "INT_MAX", "INT_MIN", "INT_WIDTH", "IOV_MAX", "LC_ADDRESS",
    "LC_ADDRESS_MASK", "LC_ALL", "LC_ALL_MASK", "LC_COLLATE", "LC_COLLATE_MASK", "LC_CTYPE",
    "LC_CTYPE_MASK", "LC_GLOBAL_LOCALE", "LC_IDENTIFICATION", "LC_IDENTIFICATION_MASK",
    "LC_MEASUREMENT", "LC_MEASUREMENT_MASK", "LC_MESSAGES", "LC_MESSAGES_MASK", "LC_MONETARY",
    "LC_MONETARY_MASK", "LC_NAME", "LC_NAME_MASK", "LC_NUMERIC", "LC_NUMERIC_MASK", "LC_PAPER",
    "LC_PAPER_MASK", "LC_TELEPHONE", "LC_TELEPHONE_MASK", "LC_TIME", "LC_TIME_MASK", "LINE_MAX",
    "LITTLE_ENDIAN", "LLONG_MAX", "LLONG_MIN", "LLONG_WIDTH", "LOGIN_NAME_MAX", "LONG_BIT",
    "LONG_LONG_MAX", "LONG_LONG_MIN", "LONG_MAX", "LONG_MIN", "LONG_WIDTH", "L_ctermid",
    "L_cuserid", "L_tmpnam", "MAX_CANON", "MAX_INPUT", "MB_CUR_MAX", "MB_LEN_MAX", "MOD_CLKA",
    "MOD_CLKB", "MOD_ESTERROR", "MOD_FREQUENCY", "MOD_MAXERROR", "MOD_MICRO", "MOD_NANO",
    "MOD_OFFSET", "MOD_STATUS", "MOD_TAI", "MOD_TIMECONST", "MQ_PRIO_MAX", "NAME_MAX", "NFDBITS",
    "NGROUPS_MAX", "NL_ARGMAX", "NL_LANGMAX", "NL_MSGMAX", "NL_NMAX", "NL_SETMAX", "NL_TEXTMAX",
    "NULL", "NZERO", "PATH_MAX", "PDP_ENDIAN", "PIPE_BUF", "PTHREAD_ADAPTIVE_MUTEX_INITIALIZER_NP",
    "PTHREAD_ATTR_NO_SIGMASK_NP", "PTHREAD_BARRIER_SERIAL_THREAD", "PTHREAD_CANCELED",
    "PTHREAD_CANCEL_ASYNCHRONOUS", "PTHREAD_CANCEL_DEFERRED", "PTHREAD_CANCEL_DISABLE",
    "PTHREAD_CANCEL_ENABLE", "PTHREAD_COND_INITIALIZER", "PTHREAD_CREATE_DETACHED",
    "PTHREAD_CREATE_JOINABLE", "PTHREAD_DESTRUCTOR_ITERATIONS",
    "PTHREAD_ERRORCHECK_MUTEX_INITIALIZER_NP", "PTHREAD_EXPLICIT_SCHED", "PTHREAD_INHERIT_SCHED",
    "PTHREAD_KEYS_MAX", "PTHREAD_MUTEX_INITIALIZER", "PTHREAD_ONCE_INIT", "PTHREAD_PROCESS_PRIVATE",
    "PTHREAD_PROCESS_SHARED", "PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP",
    "PTHREAD_RWLOCK_INITIALIZER", "PTHREAD_RWLOCK_WRITER_NONRECURSIVE_INITIALIZER_NP",
    "PTHREAD_SCOPE_PROCESS", "PTHREAD_SCOPE_SYSTEM", "PTHREAD_STACK_MIN", "PTRDIFF_MAX",
    "PTRDIFF_MIN", "PTRDIFF_WIDTH", "P_tmpdir", "RAND_MAX", "RENAME_EXCHANGE", "RENAME_NOREPLACE",
    "RENAME_WHITEOUT", "RE_DUP_MAX", "RTSIG_MAX", "SCHAR_MAX", "SCHAR_MIN", "SCHAR_WIDTH",
    "SCHED_BATCH", "SCHED_DEADLINE", "SCHED_FIFO", "SCHED_IDLE", "SCHED_ISO", "SCHED_OTHER",
    "SCHED_RESET_ON_FORK", "SCHED_RR", "SEEK_CUR", "SEEK_DATA", "SEEK_END", "SEEK_HOLE", "SEEK_SET",
    "SEM_VALUE_MAX", "SHRT_MAX", "SHRT_MIN", "SHRT_WIDTH", "SIG_ATOMIC_MAX", "SIG_ATOMIC_MIN",
    "SIG_ATOMIC_WIDTH", "SIZE_MAX", "SIZE_WIDTH", "SSIZE_MAX", "STA_CLK", "STA_CLOCKERR", "STA_DEL",
    "STA_FLL", "STA_FREQHOLD", "STA_INS", "STA_MODE", "STA_NANO", "STA_PLL", "STA_PPSERROR",
    "STA_PPSFREQ", "STA_PPSJITTER", "STA_PPSSIGNAL", "STA_PPSTIME", "STA_PPSWANDER", "STA_RONLY",
    "STA_UNSYNC", "TIMER_ABSTIME", "TIME_UTC", "TMP_MAX", "TTY_NAME_MAX", "UCHAR_MAX",
    "UCHAR_WIDTH", "UINT16_C", "UINT16_MAX", "UINT16_WIDTH", "UINT32_C", "UINT32_MAX",
    "UINT32_WIDTH", "UINT64_C", "UINT64_MAX", "UINT64_WIDTH", "UINT8_C", "UINT8_MAX", "UINT8_WIDTH",
    "UINTMAX_C", "UINTMAX_MAX", "UINTMAX_WIDTH", "UINTPTR_MAX", "UINTPTR_WIDTH", "UINT_FAST16_MAX",
    "UINT_FAST16_WIDTH", "UINT_FAST32_MAX", "UINT_FAST32_WIDTH", "UINT_FAST64_MAX",
    "UINT_FAST64_WIDTH", "UINT_FAST8_MAX", "UINT_FAST8_WIDTH", "UINT_LEAST16_MAX",
    "UINT_LEAST16_WIDTH", "UINT_LEAST32_MAX", "UINT_LEAST32_WIDTH", "UINT_LEAST64_MAX",
    "UINT_LEAST64_WIDTH", "UINT_LEAST8_MAX", "UINT_LEAST8_WIDTH", "UINT_MAX", "UINT_WIDTH",
    "ULLONG_MAX", "ULLONG_WIDTH", "ULONG_LONG_MAX", "ULONG_MAX", "ULONG_WIDTH", "USHRT_MAX",
    "USHRT_WIDTH", "WCHAR_MAX", "WCHAR_MIN", "WCHAR_WIDTH", "WCONTINUED", "WEOF", "WEXITED",
    "WEXITSTATUS", "WIFCONTINUED", "WIFEXITED", "WIFSIGNALED", "WIFSTOPPED", "WINT_MAX", "WINT_MIN",
    "WINT_WIDTH", "WNOHANG", "WNOWAIT", "WORD_BIT", "WSTOPPED", "WSTOPSIG", "WTERMSIG", "WUNTRACED",
    "XATTR_LIST_MAX", "XATTR_NAME_MAX", "XATTR_SIZE_MAX", "alloca", "be16toh", "be32toh", "be64toh",
    "errno", "htobe16", "htobe32", "htobe64", "htole16", "htole32", "htole64", "le16toh", "le32toh",
    "le64toh", "offsetof", "pthread_cleanup_pop", "pthread_cleanup_pop_restore_np",
    "pthread_cleanup_push", "pthread_cleanup_push_defer_np", "sched_priority", "stderr", "stdin",
    "stdout", "strdupa", "strndupa", "va_arg", "va_copy", "va_end", "va_start",
};

// Typedefs and structs stand here together, since a class of the same name at global scope clashes
// with either; GLOBAL_CLASSES below tells the structs apart. A name that is also a macro is left
// out, because the recipe removes the macros from the candidates. The byte order matters here as
// well: "blkcnt64_t" comes before "blkcnt_t" because '6' sorts before '_', and "clock_t" before
// "clockid_t" because '_' sorts before 'i'.
constexpr std::string_view GLOBAL_TYPES[] = {
    "FILE", "blkcnt64_t", "blkcnt_t", "blksize_t", "caddr_t", "clock_t", "clockid_t",
    "comparison_fn_t", "cookie_close_function_t", "cookie_io_functions_t", "cookie_read_function_t",
    "cookie_seek_function_t", "cookie_write_function_t", "cpu_set_t", "daddr_t", "dev_t", "div_t",
    "drand48_data", "error_t", "fd_mask", "fd_set", "fpos64_t", "fpos_t", "fsblkcnt64_t",
    "fsblkcnt_t", "fsfilcnt64_t", "fsfilcnt_t", "fsid_t", "gid_t", "id_t", "ino64_t", "ino_t",
    "int16_t", "int32_t", "int64_t", "int8_t", "int_fast16_t", "int_fast32_t", "int_fast64_t",
    "int_fast8_t", "int_least16_t", "int_least32_t", "int_least64_t", "int_least8_t", "intmax_t",
    "intptr_t", "itimerspec", "key_t", "lconv", "ldiv_t", "lldiv_t", "locale_t", "loff_t",
    "max_align_t", "mbstate_t", "mode_t", "nlink_t", "nullptr_t", "off64_t", "off_t", "pid_t",
    "pthread_attr_t", "pthread_barrier_t", "pthread_barrierattr_t", "pthread_cond_t",
    "pthread_condattr_t", "pthread_key_t", "pthread_mutex_t", "pthread_mutexattr_t",
    "pthread_once_t", "pthread_rwlock_t", "pthread_rwlockattr_t", "pthread_spinlock_t", "pthread_t",
    "ptrdiff_t", "quad_t", "random_data", "register_t", "sched_param", "sigset_t", "size_t",
    "ssize_t", "suseconds_t", "time_t", "timer_t", "timespec", "timeval", "timex", "tm", "u_char",
    "u_int", "u_int16_t", "u_int32_t", "u_int64_t", "u_int8_t", "u_long", "u_quad_t", "u_short",
    "uid_t", "uint", "uint16_t", "uint32_t", "uint64_t", "uint8_t", "uint_fast16_t",
    "uint_fast32_t", "uint_fast64_t", "uint_fast8_t", "uint_least16_t", "uint_least32_t",
    "uint_least64_t", "uint_least8_t", "uintmax_t", "uintptr_t", "ulong", "useconds_t", "ushort",
    "va_list", "wctrans_t", "wctype_t", "wint_t",
};

// Classes: of GLOBAL_TYPES, those that the syntax tree of inc.h (clang++
// -Xclang -ast-dump) declares as a CXXRecordDecl at global scope.
constexpr std::string_view GLOBAL_CLASSES[] = {
    "drand48_data", "itimerspec", "lconv", "random_data", "sched_param",
    "timespec",     "timeval",    "timex", "tm",
};

// The array's length is deduced as N, and the slots are the smallest power of two, at least 4,
// that is no less than 2 * N. At least half of them therefore stay empty, which is what ends the
// search for a name that is not in the list. A slot holds the name's place plus one in 16 bits, so
// a list may have at most 65535 names. Names that hash to the same slot move on to the next free
// one, wrapping round at the end.
constexpr NameIndex MACRO_INDEX(MACROS);
// Lookups go through the hash slots and would work in any order; the check is for the people who
// edit the list. It asks that each name be strictly greater than the one before, so a name entered
// twice fails as well.
static_assert(MACRO_INDEX.sorted, "MACROS must be sorted");
// Built apart from the macros' index, with its own size and first-byte bits, so that a name can be
// ruled out of one list without regard to the other.
constexpr NameIndex GLOBAL_TYPE_INDEX(GLOBAL_TYPES);
static_assert(GLOBAL_TYPE_INDEX.sorted, "GLOBAL_TYPES must be sorted");
// With 9 names, 2 * 9 = 18 is rounded up to 32 slots, and the mask of the table is 31. The
// assertion below checks only the order: that each of these names is in GLOBAL_TYPES too is a rule
// to keep by hand when either list is remade.
constexpr NameIndex GLOBAL_CLASS_INDEX(GLOBAL_CLASSES);
static_assert(GLOBAL_CLASS_INDEX.sorted, "GLOBAL_CLASSES must be sorted");

}  // namespace

// The table is a handful of pointers and a mask, so returning it by value copies no names. The
// pointers stay valid for the whole run, since the list and its index are constants at namespace
// scope. NameTable also hides the length of the list, which lets callers use tables of different
// sizes as one type.
NameTable standardLibraryMacros() { return NameTable(MACROS, MACRO_INDEX); }

// The list and the index passed here must belong together, because a slot's number is a place in
// that very list. Different lengths do not compile, but two lists of equal length could be mixed
// up unnoticed.
NameTable standardLibraryGlobalTypes() { return NameTable(GLOBAL_TYPES, GLOBAL_TYPE_INDEX); }

// A name found here should be found by standardLibraryGlobalTypes() as well, but not the reverse:
// "tm" is in both, "size_t" only in the other.
NameTable standardLibraryGlobalClasses() {
  // Most typedefs are turned away before any hashing. "FILE" fails at once, as no struct here
  // starts with 'F'. "size_t" passes the first test because of "sched_param", then fails the
  // second: its pair is (115 << 5) ^ 105 = 3593, while "sc" gives (115 << 5) ^ 99 = 3587, and no
  // other name in the list sets bit 3593.
  return NameTable(GLOBAL_CLASSES, GLOBAL_CLASS_INDEX);
}
