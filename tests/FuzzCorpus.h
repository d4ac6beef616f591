#ifndef TESTS_FUZZ_CORPUS_H
#define TESTS_FUZZ_CORPUS_H

// The committed seeds of the fuzz targets, for the tests that make them and run them: a seed
// written into its corpus folder, and every file of a folder (hidden ones aside) read back.

#include <dirent.h>
#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

struct FuzzCorpusFile {
    std::string path;
    std::vector<uint8_t> bytes;
};

/// Writes bytes as folder/name; false when the file cannot be written.
inline bool writeFuzzSeed(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes)
{
    FILE* f = fopen((folder + "/" + name).c_str(), "wb");
    if (!f)
        return false;
    const bool whole = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return fclose(f) == 0 && whole;
}

/// The files of folder; false when the folder or one of its files cannot be read.
inline bool readFuzzCorpus(const std::string& folder, std::vector<FuzzCorpusFile>& files)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return false;
    bool read = true;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        FuzzCorpusFile file = {folder + "/" + entry->d_name, {}};
        FILE* f = fopen(file.path.c_str(), "rb");
        if (!f) {
            read = false;
            continue;
        }
        for (int c; (c = fgetc(f)) != EOF;)
            file.bytes.push_back(static_cast<uint8_t>(c));
        fclose(f);
        files.push_back(file);
    }
    closedir(dir);
    return read;
}

#endif
