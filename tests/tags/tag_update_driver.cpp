// Test-only driver: the core multiple-file update over every .mp3 file of a
// folder, as the editor's "Multiple Files" mode runs it, writing the album (and
// the ID3v1 title) given on the command line. The kill test kills it mid-run.
//
//   tag_update_driver FOLDER ALBUM

#include "base/Progress.h"
#include "base/RunControl.h"
#include "base/UserPrompt.h"
#include "metadata/ID3v1.h"
#include "tags/TagEditorRun.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

using namespace quelt;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: tag_update_driver FOLDER ALBUM\n");
        return 2;
    }
    FillGenreList();
    const QDir folder(args[1]);
    std::vector<TagEditorItem> items;
    for (const QString& name : folder.entryList({QStringLiteral("*.mp3")}, QDir::Files, QDir::Name))
        items.push_back({folder.filePath(name), true});

    TagEditorFields fields;
    fields[V1Field::Album] = {args[2], true};
    fields[V2Field::Album] = {args[2], true};
    ScriptedPrompt prompt({PromptAnswer::Ok});
    NullProgressSink sink;
    ProgressMeter meter(sink, 0);
    RunControl control;
    std::printf("started %zu\n", items.size());
    std::fflush(stdout);
    const TagUpdateSummary summary = UpdateTagFiles(items, fields, {}, prompt, meter, control);
    std::printf("updated %d failed %d\n", summary.counters.updated, summary.counters.failed);
    return summary.counters.failed == 0 ? 0 : 1;
}
