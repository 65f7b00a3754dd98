#pragma once
// The main window's share of a command line, for the start and for a hand-over
// from a second start: help, "/folder", bare paths, "/rulesfile" and
// "/disasterrecovery"; a quick rename is carried out only by a start of its own.

#include <QStringList>

namespace quelt {

class frmMain;

class MainCommandLine {
public:
    explicit MainCommandLine(frmMain& window) : window_(window) {}

    void process(const QStringList& arguments);

private:
    frmMain& window_;
};

} // namespace quelt
