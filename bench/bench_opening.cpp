// What a page costs in memory while it opens, per byte of its file: the
// figure behind the size guard (MemoryBudget::kBytesPerFileByte). Each kind
// of page is written to a file, read as the program reads it and loaded into
// an editor with the help with HTML on, in a process of its own, so that each
// peak is its own; the table gives the peak growth over an empty editor.
//
//     pennix_bench_opening [megabytes]    (default 100)
#include <core/MemoryBudget.h>
#include <core/TextFile.h>
#include <editor/Editor.h>

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct PageKind {
    const char *name;
    QByteArray line;  // repeated to fill the file
};

const PageKind kKinds[] = {
    {"short lines", "<P>short line of text</P>\n"},
    {"Windows-1252", "<P>caf\xE9 \x80 na\xEFve</P>\n"},
    {"lines of 80", "  <TD ALIGN=\"left\"><A HREF=\"page1.htm\">Link number 1 in the table</A></TD>\r\n"},
    {"line breaks only", "\n"},
};

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// In a child process: the peak memory of an editor that opens the file
// (or of an empty one, for an empty path), in kB.
long peakOpening(const QString &path, int argc, char **argv)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        std::exit(1);
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        QApplication app(argc, argv);
        Editor editor;
        editor.setHtmlAssistance(true);
        if (!path.isEmpty())
            editor.loadUtf8(TextFile::read(path).text);
        QApplication::processEvents();
        const long peak = peakKilobytes();
        if (write(pipeEnds[1], &peak, sizeof peak) != sizeof peak)
            _exit(1);
        _exit(0);
    }
    close(pipeEnds[1]);
    long peak = 0;
    if (read(pipeEnds[0], &peak, sizeof peak) != sizeof peak)
        peak = -1;
    close(pipeEnds[0]);
    waitpid(child, nullptr, 0);
    return peak;
}

} // namespace

int main(int argc, char **argv)
{
    const qint64 megabytes = argc > 1 ? std::atoll(argv[1]) : 100;
    QTemporaryDir folder;
    const long empty = peakOpening(QString(), argc, argv);
    std::printf("%-18s %10s %10s %14s\n", "page", "file MB", "peak MB", "bytes per byte");
    for (const PageKind &kind : kKinds) {
        const QString path = folder.filePath(QStringLiteral("page.htm"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        const qint64 size = megabytes << 20;
        file.write(kind.line.repeated(size / kind.line.size()));
        file.close();
        const long peak = peakOpening(path, argc, argv);
        const double perByte = double(peak - empty) * 1024.0 / double(QFile(path).size());
        std::printf("%-18s %10lld %10ld %14.1f\n", kind.name, static_cast<long long>(megabytes), peak / 1024, perByte);
    }
    std::printf("the size guard assumes %lld bytes per byte\n", static_cast<long long>(MemoryBudget::kBytesPerFileByte));
    return 0;
}
