/*
 * Keeps one list of libarchive function names and builds from it a struct with a typed pointer for
 * each. The loader expands the same list to fill those pointers, so declaration and lookup cannot
 * drift apart. Callers fetch the struct through ArchiveLibrary() and call its members, as in
 * ArchiveLibrary().archive_read_new(). The libarchive headers supply types and constants at
 * compile time; using the functions only inside decltype creates no link dependency on the
 * library.
 */
#pragma once
// libarchive, loaded when the first archive is read or written rather than with the program:
// with the libraries it brings (libxml2, Nettle, ACL, bzip2) it made every start a few ms slower,
// and few runs pack or unpack one.
#include <archive.h>
#include <archive_entry.h>

// Applies the macro F to each name in turn. With the pointer macro below, F(archive_read_new)
// becomes a struct member; with the loader's macro it becomes a lookup of the string
// "archive_read_new". Nothing separates the entries, so F has to bring its own semicolon. To call
// a further function, add its name here, with a backslash on every line but the last. Each name is
// also a requirement: if the installed library lacks one, the loader's callback returns false,
// even if the program never calls that function.
#define ORVO_ARCHIVE_FUNCTIONS(F)                                                                                   \
    F(archive_error_string)                                                                                         \
    F(archive_read_new)                                                                                             \
    F(archive_read_free)                                                                                            \
    F(archive_read_support_format_zip)                                                                              \
    F(archive_read_support_format_tar)                                                                              \
    F(archive_read_support_format_cab)                                                                              \
    F(archive_read_open_filename)                                                                                   \
    F(archive_read_next_header)                                                                                     \
    F(archive_read_data)                                                                                            \
    F(archive_write_new)                                                                                            \
    F(archive_write_free)                                                                                           \
    F(archive_write_set_format_zip)                                                                                 \
    F(archive_write_set_format_pax_restricted)                                                                      \
    F(archive_write_set_options)                                                                                    \
    F(archive_write_add_filter_none)                                                                                \
    F(archive_write_open_filename)                                                                                  \
    F(archive_write_header)                                                                                         \
    F(archive_write_data)                                                                                           \
    F(archive_write_close)                                                                                          \
    F(archive_entry_new)                                                                                            \
    F(archive_entry_free)                                                                                           \
    F(archive_entry_copy_stat)                                                                                      \
    F(archive_entry_set_filetype)                                                                                   \
    F(archive_entry_set_perm)                                                                                       \
    F(archive_entry_set_size)                                                                                       \
    F(archive_entry_set_uid)                                                                                        \
    F(archive_entry_set_gid)                                                                                        \
    F(archive_entry_update_pathname_utf8)                                                                           \
    F(archive_entry_pathname)                                                                                       \
    F(archive_entry_hardlink)                                                                                       \
    F(archive_entry_symlink)                                                                                        \
    F(archive_entry_filetype)                                                                                       \
    F(archive_entry_size_is_set)                                                                                    \
    F(archive_entry_size)                                                                                           \
    F(archive_entry_mtime_is_set)                                                                                   \
    F(archive_entry_mtime)

/// The functions the archive layer calls, each named and typed as libarchive's headers declare it.
struct TArchiveLibrary
{
// The leading :: selects libarchive's global function, although the member being declared has the
// same name. decltype takes the type without using the function, so a changed signature in the
// headers carries over by itself. Each pointer starts as null and can be called only after the
// loader has filled it, so use the struct from ArchiveLibrary() and not one constructed elsewhere.
#define ORVO_ARCHIVE_FUNCTION_POINTER(AName) decltype(&::AName) AName = nullptr;
    // Only the helper macro is undefined afterwards. The list itself has to stay defined, because
    // ArchiveLibrary.cpp expands it a second time.
    ORVO_ARCHIVE_FUNCTIONS(ORVO_ARCHIVE_FUNCTION_POINTER)
#undef ORVO_ARCHIVE_FUNCTION_POINTER
};

/// The library, loaded once for the process; raises EArchiveError when it cannot be.
const TArchiveLibrary &ArchiveLibrary();
