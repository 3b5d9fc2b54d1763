// Resources of a module: the binary resource form (.res) that the build
// compiles from the resource scripts under resources/ and embeds in the
// program (cmake/Resources.cmake), found by type and by numeric id or name.
//
// The program's module (GetModuleHandleA(nullptr)) holds every .res embedded
// in it; each embedded .res registers itself when the program starts.  Further
// modules can be made from a .res in memory (tests, a program file read as
// data).  Names and types given as text are compared without regard to ASCII
// case, as the resource compiler stores them in upper case; "#123" names the
// id 123.  When a resource exists in several languages the first one compiled
// is found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/wintypes.h"

MIRELUNE_DECLARE_HANDLE(HRSRC);
using HGLOBAL = HANDLE;

// An id packed into a name pointer, and the test for one.
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<std::uintptr_t>(static_cast<WORD>(i))))
#define MAKEINTRESOURCE(i) MAKEINTRESOURCEA(i)
#define IS_INTRESOURCE(p) ((reinterpret_cast<std::uintptr_t>(p) >> 16) == 0)

// Resource types.
#define RT_CURSOR MAKEINTRESOURCEA(1)
#define RT_BITMAP MAKEINTRESOURCEA(2)
#define RT_ICON MAKEINTRESOURCEA(3)
#define RT_MENU MAKEINTRESOURCEA(4)
#define RT_DIALOG MAKEINTRESOURCEA(5)
#define RT_STRING MAKEINTRESOURCEA(6)
#define RT_FONTDIR MAKEINTRESOURCEA(7)
#define RT_FONT MAKEINTRESOURCEA(8)
#define RT_ACCELERATOR MAKEINTRESOURCEA(9)
#define RT_RCDATA MAKEINTRESOURCEA(10)
#define RT_MESSAGETABLE MAKEINTRESOURCEA(11)
#define RT_GROUP_CURSOR MAKEINTRESOURCEA(12)
#define RT_GROUP_ICON MAKEINTRESOURCEA(14)
#define RT_VERSION MAKEINTRESOURCEA(16)
#define RT_MANIFEST MAKEINTRESOURCEA(24)

constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_RESOURCE_DATA_NOT_FOUND = 1812;
constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

// nullptr: the program's module.  Other names are not known (nullptr with
// ERROR_MOD_NOT_FOUND).
HMODULE GetModuleHandleA(LPCSTR moduleName);

// A module of nullptr means the program's module.  nullptr when the module
// has no such resource (last error ERROR_RESOURCE_TYPE_NOT_FOUND or
// ERROR_RESOURCE_NAME_NOT_FOUND).
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
// As FindResourceA, preferring the given language (0: the first found).
HRSRC FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD language);
// The resource's bytes stay valid as long as the module; there is nothing to
// unlock or free.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL loaded);
DWORD SizeofResource(HMODULE module, HRSRC resource);
BOOL FreeResource(HGLOBAL loaded);

// String `id` of the module's string tables, converted to Shift-JIS, into
// `buffer` of `bufferMax` bytes (always NUL-terminated, never cut inside a
// double-byte character).  The number of bytes copied without the NUL; 0 for
// a missing or empty string.
int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax);

// ---- building modules ----
// Adds an embedded .res to the program's module.  The bytes must stay valid
// for the life of the program (they are the program's own data).  Called by
// the code the build generates for each embedded resource script.
bool RegisterProgramResources(const void* res, std::size_t size);
// A module made from a copy of a .res in memory; nullptr when the bytes are
// not a whole, valid .res.
HMODULE CreateResourceModule(const void* res, std::size_t size);
// The resources a program file carries (the .res the build embedded, found
// by their marker in the file's `.mirelune_res` section), read as data:
// nothing of the file runs.  nullptr when the file cannot be read, is no
// program file or carries none.
HMODULE LoadResourceModuleFromFile(LPCSTR path);
// The embedded .res blobs of a program file's bytes (pointers into them);
// false when the bytes are no 64-bit ELF file or its sections do not fit.
bool FindEmbeddedResources(const BYTE* file, std::size_t size,
                           std::vector<std::pair<const BYTE*, std::size_t>>& blobs);
// Releases a module made by CreateResourceModule or
// LoadResourceModuleFromFile (its resources are gone).
BOOL ReleaseResourceModule(HMODULE module);

// ---- for the platform's own readers of resource data ----
// A resource name or type as text for messages: "#id" or the name.
std::string ResourceNameText(LPCSTR nameOrId);
// "#id": the text that stands for a number given in place of a name (a
// resource, a window class, a property's atom).
std::string OrdinalText(std::uintptr_t id);
// Finds a resource and hands back its bytes; false when absent.
bool FindResourceBytes(HMODULE module, LPCSTR name, LPCSTR type, const BYTE** data,
                       std::size_t* size);
