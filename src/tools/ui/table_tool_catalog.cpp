/*
 * Turns a tool's id into its catalog position and captions. The id's number serves as page order,
 * menu order and caption index at once, so the enum and the caption table must change together.
 */
#include "tools/ui/table_tool_catalog.h"

namespace gridora::tools::ui {

// Expects one of the listed ids, as the index is not checked. Ids start at 1 and the table at 0:
// CutText is 22 and takes captions[21].
TableToolKind tableToolKindOf(TableToolId id) {
    static const char* const captions[] = {
        "Добавить текст в ячейки",
        "Удалить пустоты в ячейках",
        "Удалить дубли в ячейках",
        "Очистка последовательных повторов в столбце",
        "Объединение строк",
        "Размножение строк",
        "Удаление дублей строк/Подсветка дублей",
        "Объединить указанные столбцы",
        "Объединить столбцы с одинаковыми именами",
        "Разбить столбец",
        "Генерация названий столбцов",
        "Удаление пустых столбцов",
        "Преобразовать HTML в текст",
        "Удалить указанные теги",
        "Генерация описаний",
        "Генератор [GROUP]",
        "Извлечь SKU/ID",
        "Обработка наименований товаров",
        "Кодирование и другие преобразования",
        "Характеристики из столбцов в таблицу HTML",
        "Извлечение цвета",
        "Обрезка текста",
    };
    const int order = int(id);
    TableToolKind kind;
    kind.order = order;
    kind.caption = QString::fromUtf8(captions[order - 1]);
    // These tools have a menu caption that differs from the page caption; the others use the same
    // text for both. Launcher items are matched by the page caption, so rewording a menu caption
    // does not affect that lookup.
    switch (id) {
    case TableToolId::PropertiesTable:
        kind.menuCaption = QStringLiteral("Характеристики из столбцов в HTML таблицу");
        break;
    case TableToolId::ExtractColour:
        kind.menuCaption = QStringLiteral("Извлечь цвет");
        break;
    case TableToolId::CutText:
        kind.menuCaption = QStringLiteral("Обрезать текст");
        break;
    default:
        kind.menuCaption = kind.caption;
    }
    return kind;
}

} // namespace gridora::tools::ui
