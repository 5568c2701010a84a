// The dialogs' models refuse a control character in a field stored as one line, before anything
// changes.
#include <gtest/gtest.h>

#include <functional>

#include "app/session.h"
#include "core/draw.h"
#include "scenario/script_line_dialog.h"
#include "stakes/regular_dialog.h"
#include "stakes/stake_dialog.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"
#include "util/errors.h"
#include "util/files.h"

namespace zentrix {
namespace {

// Each case builds a dialog model, puts one control character into a single-line field and runs
// that dialog's OK path. The case passes only if that path throws EConvertError naming the field.
// The checks after the loop then confirm that the refusals left the settings as they were.
TEST(TypedText, EveryDialogRefusesAControlCharacter) {
    test::TTempDir dir;
    test::TFakeUi ui;
    TMainSession session{dir.Path(), ui};
    // The ini file is written with CRLF endings and an old proxy server, so its exact bytes can be
    // compared after every case has run.
    const std::string ini = dir.File("Zentrix_8x20.ini");
    AtomicWriteFile(ini, "[PROXY]\r\nProxyMode=2\r\nProxyServer=old\r\n");
    (void)session.LoadConfig();
    // The snapshots are taken after LoadConfig, so the final comparisons measure against the
    // loaded state rather than the defaults.
    const TProxy proxyBefore = session.Download().Proxy();
    const TConfigSettings settingsBefore = session.Config().Settings();

    // The proxy dialog's OK with one field typed.
    auto proxyWith = [&](std::string TProxyDialogModel::*field, std::string text) {
        // The member pointer and text are captured by value because proxyWith's parameters are
        // gone by the time the loop calls ok(). Only the session is held by reference.
        return [&session, field, text] {
            TProxyDialogModel m = session.Download().OpenProxy();
            // The pointer-to-member assignment changes just the one field named by the case and
            // leaves the rest of the opened model as it was.
            m.*field = text;
            (void)session.Download().ApplyProxy(m);
        };
    };
    struct TCase {
        const char* what;
        std::function<void()> ok;
        std::string field;
    };
    // In each case, what labels the failure output, ok runs the dialog's accept path, and field is
    // the label the error text must quote. Between them the cases use a newline, a tab, a carriage
    // return and an escape character.
    const TCase cases[] = {
        {"proxy server", proxyWith(&TProxyDialogModel::server, "host\nProxyPassword=x"),
         "Имя или адрес сервера"},
        {"proxy password", proxyWith(&TProxyDialogModel::password, "pw\t"), "Пароль"},
        {"shredding formula",
         [&] {
             TShredDialogModel m = session.Config().OpenShredding();
             // Index 1 is the second formula, which is why the expected label carries the number
             // 2.
             m.formulas[1] = "n1+n2\r\n";
             (void)session.Config().ApplyShredding(m);
         },
         "Формула 2"},
        {"generation defaults", [&] { (void)session.Combs().CombsGenerate(1, "1\n2", true); },
         "Параметры генерации"},
        {"scenario line comment",
         [&] {
             TScriptLineFields f = ScriptLineFields("", 0);
             f.comment = "Первая\nВторая";
             ScriptLineResult(f);
         },
         "Комментарий"},
        {"scenario line filter",
         [&] {
             TScriptLineFields f = ScriptLineFields("", 0);
             // The same off-by-one as the formulas applies here: filters[2] is reported under the
             // label numbered 3.
             f.filters[2] = "TSD1#NUMS:10\n#LNO:#SF:0";
             ScriptLineResult(f);
         },
         "Фильтр 3"},
        {"stake comment",
         [&] {
             TStakeDialogFields f = NewStakeFields(2, std::nullopt);
             f.numbers = "1;2;3;4;5;6;7;8";
             f.comment = "Моя\nставка";
             StakeDialogResult(f, session.Config().Data(), 0);
         },
         "Комментарий"},
        {"stakes comment",
         [&] {
             TStakeDialogFields f = NewStakeFields(2, std::nullopt);
             f.comment = "Моя\x1b";
             CheckMultiStakeFields(f);
         },
         "Комментарий"},
        {"regular stake comment",
         [&] {
             const TCombsArray list = {TComb{1, 2, 3, 4, 5, 6, 7, 8}};
             TRegularAddDialog dialog(list, {0});
             TRegularDialogFields f = dialog.Initial();
             f.comment = "Ход\r";
             dialog.Accept(f, {});
         },
         "Комментарий"},
    };
    // A case that returns normally is recorded as accepted. An exception of any other type escapes
    // the try and fails the test.
    for (const TCase& c : cases) {
        try {
            c.ok();
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const EConvertError& e) {
            // Only the prefix is compared, the quoted field label followed by the
            // control-character wording, so any detail after it may vary.
            EXPECT_TRUE(std::string(e.what()).starts_with("Поле \"" + c.field +
                                                          "\" содержит управляющий символ"))
                << c.what << ": " << e.what();
        }
    }
    // These checks run once, after all cases. Unchanged ini bytes, proxy, formulas and generation
    // parameters show that each refusal came before anything was stored or written.
    EXPECT_EQ(ReadFileBytes(ini), "[PROXY]\r\nProxyMode=2\r\nProxyServer=old\r\n");
    EXPECT_EQ(session.Download().Proxy().Server, proxyBefore.Server);
    EXPECT_EQ(session.Download().Proxy().Password, proxyBefore.Password);
    EXPECT_EQ(session.Config().Settings().formulas, settingsBefore.formulas);
    EXPECT_EQ(session.Config().Settings().generateParameters, settingsBefore.generateParameters);
}

}  // namespace
}  // namespace zentrix
