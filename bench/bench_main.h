#pragma once

#include "platform/ui/brisanel_application.h"
#include "platform/ui/theme.h"

#include <QtTest>

// A benchmark's main: the program's own application object and look, so what it times runs as in the program.
#define BRISANEL_BENCH_MAIN(TestObject)                                                                                \
    int main(int argc, char* argv[])                                                                                   \
    {                                                                                                                  \
        BrisanelApplication app(argc, argv);                                                                           \
        Theme::apply(app);                                                                                             \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestObject bench;                                                                                              \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&bench, argc, argv);                                                                       \
    }
