#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <string>

// Opens an archive with the unzip tools people have: Python's zipfile
// (testzip, then extraction into a fresh folder) and Info-ZIP's unzip
// (test, then extraction into another fresh folder).
struct ArchiveCheck final {
    QString problems; // empty when every tool accepted the archive
    int entries = 0; // as Python's zipfile counts them
    std::map<std::string, std::string> pythonFiles; // relative path on disk (UTF-8) -> content
    std::map<std::string, std::string> unzipFiles;
    bool escaped = false; // a tool wrote something outside its folder
};

// Without `extract`, only the tools' own tests run.
ArchiveCheck checkWithTools(const QByteArray &archive, bool extract = true);
