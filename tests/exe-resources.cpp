// SPDX-FileCopyrightText: 2026 The bitwise authors
// SPDX-License-Identifier: MIT

// What Windows reads of an .exe's resources, through its own API: the
// version that Explorer shows under Properties, Details, and the manifest
// that the loader takes. A helper of the tests (python/exe_facts.py), built for
// Windows and run under wine:
//
//   exe-resources <file> <name>...
//
// prints, one a line:
//   fixed: <what VS_FIXEDFILEINFO holds>, or "fixed: none"
//   translation: <language> <code page>, for each pair that
//     \VarFileInfo\Translation gives, or "translation: none"
//   <language><code page> <name>: "<value>", or ": none", for each name
//     asked for, looked up as \StringFileInfo\<language><code page>\<name>
//     with each translation, as Explorer looks it up
//   manifest: <line>, for each line of the manifest that the loader takes
//     (RT_MANIFEST, CREATEPROCESS_MANIFEST_RESOURCE_ID), or "manifest: none"
// and exits with 0; with 2 for a wrong command line, and with 1 where the
// file cannot be read at all.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace
{

// Text of Windows', as UTF-8.
std::string utf8(const wchar_t *text, int length)
{
    if (length == 0) {
        return {};
    }
    int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

std::string utf8(const wchar_t *text)
{
    return utf8(text, static_cast<int>(std::wcslen(text)));
}

// The two halves of a DWORD, as a version shows them: "<high>.<low>".
std::string numbers(DWORD both)
{
    return std::to_string(HIWORD(both)) + "." + std::to_string(LOWORD(both));
}

void version(const wchar_t *file, int names, wchar_t **name)
{
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(file, &ignored);
    std::vector<unsigned char> data(size);
    if (size == 0 || !GetFileVersionInfoW(file, 0, size, data.data())) {
        std::printf("fixed: none\ntranslation: none\n");
        return;
    }

    void *found = nullptr;
    UINT length = 0;
    if (VerQueryValueW(data.data(), L"\\", &found, &length) && length >= sizeof(VS_FIXEDFILEINFO)) {
        const auto *fixed = static_cast<const VS_FIXEDFILEINFO *>(found);
        std::printf(
            "fixed: signature %08lx, structure %s, file %s, product %s, flags %lx of mask %lx,"
            " os %lx, type %lx, subtype %lx, date %lx %lx\n",
            fixed->dwSignature, numbers(fixed->dwStrucVersion).c_str(),
            (numbers(fixed->dwFileVersionMS) + "." + numbers(fixed->dwFileVersionLS)).c_str(),
            (numbers(fixed->dwProductVersionMS) + "." + numbers(fixed->dwProductVersionLS)).c_str(),
            fixed->dwFileFlags, fixed->dwFileFlagsMask, fixed->dwFileOS, fixed->dwFileType,
            fixed->dwFileSubtype, fixed->dwFileDateMS, fixed->dwFileDateLS);
    } else {
        std::printf("fixed: none\n");
    }

    // Each pair is a language and a code page, one WORD each.
    if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", &found, &length) ||
        length < 2 * sizeof(WORD)) {
        std::printf("translation: none\n");
        return;
    }
    const auto *pairs = static_cast<const WORD *>(found);
    std::size_t count = length / (2 * sizeof(WORD));
    for (std::size_t pair = 0; pair < count; ++pair) {
        std::printf("translation: %04x %04x\n", unsigned{pairs[2 * pair]},
                    unsigned{pairs[2 * pair + 1]});
    }
    for (std::size_t pair = 0; pair < count; ++pair) {
        wchar_t table[9];
        std::swprintf(table, 9, L"%04x%04x", unsigned{pairs[2 * pair]},
                      unsigned{pairs[2 * pair + 1]});
        for (int at = 0; at < names; ++at) {
            std::wstring path = std::wstring(L"\\StringFileInfo\\") + table + L"\\" + name[at];
            std::string shown = utf8(table) + " " + utf8(name[at]) + ":";
            if (VerQueryValueW(data.data(), path.c_str(), &found, &length) && found) {
                // The value ends at its NUL or after the length given,
                // whichever comes first.
                const auto *value = static_cast<const wchar_t *>(found);
                int characters = 0;
                while (static_cast<UINT>(characters) < length && value[characters] != L'\0') {
                    ++characters;
                }
                std::printf("%s \"%s\"\n", shown.c_str(), utf8(value, characters).c_str());
            } else {
                std::printf("%s none\n", shown.c_str());
            }
        }
    }
}

void manifest(HMODULE module)
{
    HRSRC resource = FindResourceW(module, CREATEPROCESS_MANIFEST_RESOURCE_ID, RT_MANIFEST);
    HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
    const void *bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) {
        std::printf("manifest: none\n");
        return;
    }
    std::string text(static_cast<const char *>(bytes), SizeofResource(module, resource));
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::printf("manifest: %s\n", line.c_str());
        start = end + 1;
    }
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: exe-resources <file> <name>...\n");
        return 2;
    }
    HMODULE module =
        LoadLibraryExW(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) {
        std::fprintf(stderr, "exe-resources: cannot read %s: error %lu\n", utf8(argv[1]).c_str(),
                     GetLastError());
        return 1;
    }
    version(argv[1], argc - 2, argv + 2);
    manifest(module);
    FreeLibrary(module);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}
