#pragma once

// Whether the desktop has a program that opens folders: on a free desktop the default
// application for inode/directory, which xdg-open asks xdg-mime for. QDesktopServices::openUrl
// reports success as soon as xdg-open has started, so without such a program a folder would
// open nowhere and nothing would say so. True where it can't be told (no xdg-mime, or a system
// that opens folders its own way).
bool DesktopOpensFolders();
