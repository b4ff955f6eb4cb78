#include <preview/EngineModule.h>

#include <core/Failure.h>

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QOpenGLContext>

// Qt's global shared OpenGL context, which the engine's compositor needs. A
// program that links the engine has it made before the application object;
// one that loads the engine later makes it itself, before the engine's
// first object, through Qt Gui's private setter. Qt Gui exports it, and the
// engine declares and calls it the same way, in every release from 6.2 (the
// first Qt 6 with the engine) on; for another Qt it is not called, and the
// preview does not load.
#if QT_VERSION >= QT_VERSION_CHECK(6, 2, 0) && QT_VERSION < QT_VERSION_CHECK(7, 0, 0)
#define PENNIX_SETS_SHARED_CONTEXT
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE
#endif

namespace {

void shareOpenGlContexts()
{
    if (QOpenGLContext::globalShareContext())
        return;
#ifdef PENNIX_SETS_SHARED_CONTEXT
    // Set even when it cannot be created (no OpenGL, as on the offscreen
    // platform): the engine then draws in software, as it does when it sets
    // the context up itself.
    auto *context = new QOpenGLContext(QCoreApplication::instance());
    context->create();
    qt_gl_set_global_share_context(context);
#endif
    // Without it the engine would fail on its first page.
    if (!QOpenGLContext::globalShareContext())
        throw Failure(QStringLiteral("Cannot load the live preview: Qt %1 gives it no shared OpenGL context")
                          .arg(QString::fromLatin1(qVersion())));
}

QString modulePath()
{
    // PENNIX_MODULES_FROM_PROGRAM is the module folder relative to the
    // program's ("../lib/pennix"), in the build tree as once installed.
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath())
                               .filePath(QStringLiteral(PENNIX_MODULES_FROM_PROGRAM "/" PENNIX_PREVIEW_MODULE)));
}

} // namespace

LivePreviewFactory EngineModule::factory()
{
    static LivePreviewFactory loaded = nullptr;
    if (loaded)
        return loaded;
    shareOpenGlContexts();
    QLibrary module(modulePath());
    if (!module.load())
        throw Failure(QStringLiteral("Cannot load the live preview: ") + module.errorString());
    auto entry = reinterpret_cast<LivePreviewFactory>(module.resolve(kLivePreviewFactoryName));
    if (!entry)
        throw Failure(QStringLiteral("Cannot load the live preview: ") + module.errorString());
    loaded = entry;
    return loaded;
}
