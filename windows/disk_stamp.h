#pragma once

#include <QString>

// What a file on disk is at one moment, to notice another program's change: which file it is
// (its inode, or its file index on Windows, so a file renamed over it counts), its size and its
// time of change.
struct DiskStamp {
    bool Known = false;
    unsigned long long Inode = 0;
    long long Size = 0;
    long long ChangedNs = 0;
    friend bool operator==(const DiskStamp&, const DiskStamp&) = default;
};

// The stamp of the file at path; not Known when there is none or it can't be read.
DiskStamp DiskStampOf(const QString& path);
