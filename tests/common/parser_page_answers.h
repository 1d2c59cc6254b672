#pragma once

// Answers a server gives the web-content parser, and what a run makes of each: the value its rule writes,
// or, for an answer that holds nothing, no value (the row keeps its old one and is named among the pages
// that did not load). Used by the GET-mode run test and, with the real browser, by the browser-mode one.
#include "app/workspace.h"
#include "loopback_http_server.h"
#include "web/web_content_run.h"
#include "workspace_fixture.h"

#include <gtest/gtest.h>

struct ParserPageAnswer {
    QByteArray path;
    QByteArray body;
    QByteArray contentType;
    QString value; // empty: the page did not load
};

// Reads the last attribute or JSON value made of digits or Russian letters: a meta tag's content, an
// image's alt text, an XML attribute or a JSON-LD price.
inline const QString kParserAnswerRule = QStringLiteral("re:(?s)^.*[=:] ?\"([0-9А-Яа-я]+)\".*$|$1");

inline QList<ParserPageAnswer> parserPageAnswers() {
    const QByteArray html = "text/html; charset=utf-8";
    const QByteArray app = "<div id=\"app\"></div><script src=\"/app.js\"></script>";
    return {
        {"/page", "<html><body><p>Товар <i price=\"555\">555 ₽</i></p></body></html>", html,
         QStringLiteral("555")},
        {"/meta",
         "<html><head><meta itemprop=\"price\" content=\"4242\"></head><body>" + app + "</body></html>", html,
         QStringLiteral("4242")},
        {"/json-ld",
         "<html><head><script type=\"application/ld+json\">{\"@type\": \"Product\", \"offers\": "
         "{\"price\": \"3131\"}}</script></head><body>" +
             app + "</body></html>",
         html, QStringLiteral("3131")},
        {"/img", "<img alt=\"Фото\" src=\"/none.png\">", html, QStringLiteral("Фото")},
        {"/xml", "<?xml version=\"1.0\"?><offers><offer id=\"7\" price=\"1990\"/></offers>",
         "application/xml", QStringLiteral("1990")},
        {"/empty", "", html, {}},
        {"/blank", " \r\n\t ", html, {}},
        {"/nbsp", "<body>&nbsp;</body>", html, {}},
        {"/nbsp-code", "<html><body>&#160; &#xA0;</body></html>", html, {}},
        {"/comment", "<!-- <b>nothing</b> -->", html, {}},
        {"/bare", "<!DOCTYPE html>\n<html><head></head><body>\n &nbsp;<!-- x --></body></html>", html, {}},
        {"/text-empty", "", "text/plain", {}},
        {"/text-blank", " \n", "text/plain", {}},
        {"/xml-empty", "", "application/xml", {}},
    };
}

// Routes every answer on `server` and puts into `slot` a table of one row per answer: column 1 its
// address, column 3 an old value.
inline void putParserPageAnswers(LoopbackHttpServer& server, gridora::app::Workspace& workspace, int slot) {
    const QList<ParserPageAnswer> answers = parserPageAnswers();
    gridora::app::Grid grid(4, int(answers.size()) + 2);
    grid.setCellAtColRow(1, 1, QStringLiteral("url"));
    for (int i = 0; i < answers.size(); ++i) {
        const ParserPageAnswer& a = answers.at(i);
        server.route(a.path, {200, a.body, {{"Content-Type", a.contentType}}});
        grid.setCellAtColRow(1, i + 2, server.url(QString::fromLatin1(a.path)));
        grid.setCellAtColRow(3, i + 2, QStringLiteral("old"));
    }
    putTable(workspace, slot, grid);
}

// The settings of a run whose rule writes into column 3.
inline gridora::web::WebContentParserSettings parserPageAnswerSettings(gridora::web::ParserFetchMode mode) {
    gridora::web::WebContentParserSettings s;
    s.fetchMode = mode;
    s.loaderCount = 2;
    s.rules = {{QStringLiteral("v"), kParserAnswerRule, QStringLiteral("3")}};
    return s;
}

// After the run: every loaded page's value is written, every other row keeps its old value and is named
// in the run's one warning.
inline void expectParserPageAnswers(const gridora::app::Workspace& workspace, int slot,
                                    const QStringList& warnings, const char* mode) {
    const QList<ParserPageAnswer> answers = parserPageAnswers();
    QList<int> failed;
    for (int i = 0; i < answers.size(); ++i) {
        const ParserPageAnswer& a = answers.at(i);
        const int row = i + 2;
        if (a.value.isEmpty())
            failed.append(row);
        EXPECT_EQ(workspace.sheet(slot).grid().cellAtColRow(3, row),
                  a.value.isEmpty() ? QStringLiteral("old") : a.value)
            << mode << ' ' << a.path.constData();
    }
    EXPECT_EQ(warnings, QStringList{gridora::web::failedPagesMessage(failed)}) << mode;
}
