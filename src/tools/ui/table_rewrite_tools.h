#pragma once

#include "app/form_poster.h"
#include "tools/ui/api_processing_window.h"
#include "tools/ui/id_generation_window.h"
#include "tools/ui/price_recalculation_window.h"
#include "tools/ui/table_restructuring_window.h"

#include <QObject>
#include <QPointer>

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::tools::ui {

// The tools that rewrite a column or the layout of the active tab from their own windows: price
// recalculation, ID generation, table restructuring and the processing of a column by a web script
// (which sends its requests through `poster`). Each window is created when first shown from its launcher.
// The project files keep the start column and the two header texts of the first restructuring method.
class TableRewriteTools final : public QObject {
    Q_OBJECT
public:
    TableRewriteTools(app::ui::MainWindow& window, app::FormPoster poster);

    void showPriceRecalculation();
    void showIdGeneration();
    void showRestructuring();
    void showApiProcessing();

    PriceRecalculationWindow* priceWindow() const { return priceWindow_; }
    IdGenerationWindow* idWindow() const { return idWindow_; }
    TableRestructuringWindow* restructuringWindow() const { return restructuringWindow_; }
    ApiProcessingWindow* apiWindow() const { return apiWindow_; }

    // The settings of the first restructuring method, from its window once it exists.
    RestructuringSettings restructuringSettings() const;
    void setRestructuringSettings(const RestructuringSettings& settings);

private:
    void registerProjectItems();
    // Creates the window once: owned and kept by the main window, its help button opening `helpId`.
    template <class Window, class... Args>
    Window* adopt(QPointer<Window>& window, const QString& helpId, Args&&... args);

    app::ui::MainWindow& mainWindow_;
    QPointer<PriceRecalculationWindow> priceWindow_;
    QPointer<IdGenerationWindow> idWindow_;
    QPointer<TableRestructuringWindow> restructuringWindow_;
    QPointer<ApiProcessingWindow> apiWindow_;
    app::FormPoster poster_;
    RestructuringSettings restructuringSettings_; // until the window exists
};

} // namespace gridora::tools::ui
