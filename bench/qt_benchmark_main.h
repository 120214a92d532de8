#pragma once

#include <QApplication>

#include <benchmark/benchmark.h>

// The main() of a benchmark that needs widgets: the application on the offscreen platform
// (unless QT_QPA_PLATFORM says otherwise), then one `Scene` for every benchmark, made after the
// application and gone before it, reached through `current` while they run.
template <typename Scene> int RunQtBenchmarks(int argc, char** argv, Scene*& current) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    Scene scene;
    current = &scene;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    current = nullptr;
    return 0;
}
