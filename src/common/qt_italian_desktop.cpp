#include "common/qt_italian_desktop.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

constexpr const char* kTranslatorName = "zenfaItalianQt";

struct FaceMapping {
    const char* classic;
    const char* standIn;
};

// Liberation's faces have the widths of Arial, Times New Roman and Courier New; Liberation
// Sans is also close to MS Sans Serif, so texts fit the boxes they were sized for.
constexpr FaceMapping kFaceMappings[] = {
    {"MS Sans Serif", "Liberation Sans"}, {"Arial", "Liberation Sans"},
    {"MS Serif", "Liberation Serif"},     {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
};

}  // namespace

void MapClassicFaces() {
    for (const FaceMapping& m : kFaceMappings) {
        const QString standIn = QString::fromLatin1(m.standIn);
        const QString classic = QString::fromLatin1(m.classic);
        if (!QFont::substitutes(classic).contains(standIn, Qt::CaseInsensitive))
            QFont::insertSubstitution(classic, standIn);
    }
}

bool UseItalianDesktop() {
    MapClassicFaces();
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    auto* app = QCoreApplication::instance();
    if (!app) return false;
    if (app->findChild<QTranslator*>(kTranslatorName, Qt::FindDirectChildrenOnly)) return true;
    auto* translator = new QTranslator(app);
    translator->setObjectName(kTranslatorName);
    if (!translator->load(QLocale(QLocale::Italian, QLocale::Italy), "qtbase", "_",
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}
