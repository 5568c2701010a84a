#include "app/services_dialog.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include "app/catalog_controller.h"
#include "app/online_services.h"
#include "app/session.h"
#include "support/catalog_server.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"
#include "support/web_server.h"
#include "util/files.h"

namespace zentrix {
namespace {

// OK keeps web addresses, an update description over https or as a file, and a CA file that
// exists; the first field that cannot be kept is named with its message.
TEST(ServicesDialog, OkChecksEachFieldInOrder) {
    test::TTempDir dir;
    const std::string file = dir.File("ca.pem");
    WriteTextLines(file, {"x"});
    struct TCase {
        TServiceSettings typed;
        std::optional<TServiceField> refused;
    };
    const TCase cases[] = {
        {{}, std::nullopt},
        {{" https://site/ ", "", "https://u/Numerra_AU.cfg", "http://localhost:8080", file},
         std::nullopt},
        {{"", "", file, "", ""}, std::nullopt},  // an update description as a file
        {{"site.example", "", "", "", ""}, TServiceField::Site},
        {{"", "", "", "ftp://host", ""}, TServiceField::Catalog},
        {{"", "", "http://u/Numerra_AU.cfg", "", ""}, TServiceField::Update},
        {{"", "", dir.File("none.cfg"), "", ""}, TServiceField::Update},
        {{"", "", "", "", dir.File("none.pem")}, TServiceField::CaFile},
    };
    for (const TCase& c : cases) {
        TServicesDialogModel model(TServiceSettings{});
        model.Field(TServiceField::Site) = c.typed.SiteUrl;
        model.Field(TServiceField::Update) = c.typed.UpdateUrl;
        model.Field(TServiceField::Catalog) = c.typed.CatalogUrl;
        model.Field(TServiceField::CaFile) = c.typed.CaFile;
        const auto problem = model.Check();
        ASSERT_EQ(problem.has_value(), c.refused.has_value()) << c.typed.SiteUrl;
        if (problem) {
            EXPECT_EQ(problem->field, *c.refused);
            EXPECT_FALSE(problem->message.empty());
        }
    }
    // Trimmed, and the proxy list's address it was opened with kept.
    TServiceSettings opened;
    opened.ProxyListUrl = "http://proxies";
    TServicesDialogModel model(opened);
    model.Field(TServiceField::Site) = "  https://site  ";
    const TServiceSettings result = model.Result();
    EXPECT_EQ(result.SiteUrl, "https://site");
    EXPECT_EQ(result.ProxyListUrl, "http://proxies");
}

// "Проверить" asks the real services: a site and an update description over HTTPS with the test
// CA, the catalog server; each line says in Russian what was found, or why not.
TEST(ServicesDialog, TheCheckTriesEachAddress) {
    test::TCatalogServer catalog;
    test::TWebServer site(&test::TestCertificates());
    site.Routes().Get("/", [](const httplib::Request&, httplib::Response& r) {
        r.set_content("ok", "text/html");
    });
    site.Routes().Get("/other.cfg", [](const httplib::Request&, httplib::Response& r) {
        r.set_content("[Other]\r\nVerId=1\r\n", "text/plain");
    });
    site.Start();
    TServiceSettings s;
    s.SiteUrl = site.Url() + "/";
    s.CatalogUrl = catalog.Url();
    s.UpdateUrl = site.Url() + "/other.cfg";
    s.CaFile = test::TestCertificates().caFile;
    TServiceIdentity identity;
    identity.computerId = std::string(32, 'a');
    const TServiceProbes probes = RealServiceProbes(identity);
    std::vector<std::string> lines = CheckServices(s, probes);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Сайт лотереи: отвечает.");
    EXPECT_EQ(lines[1].rfind("Каталог: отвечает, систем в каталоге: ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2], "Обновления: по адресу нет описания обновлений этой программы.");

    // Without the CA the site's certificate is not trusted; a stopped catalog does not answer.
    s.CaFile.clear();
    catalog.Stop();
    s.UpdateUrl.clear();
    lines = CheckServices(s, probes);
    EXPECT_EQ(lines[0].rfind("Сайт лотереи: не отвечает: ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("Каталог: не отвечает: ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2], "Обновления: адрес не задан, проверка обновлений выключена.");
}

// The window names its dialog, the command line its command; saving announces the change.
TEST(ServicesDialog, OffTextsNameTheFrontEndsPlaceAndSavingIsAnnounced) {
    for (TOnlineService service :
         {TOnlineService::Site, TOnlineService::Catalog, TOnlineService::Update}) {
        const std::string window = ServiceOffText(service, TFrontEnd::Window);
        EXPECT_NE(window.find(kServicesDialogPlace), std::string::npos) << window;
        EXPECT_EQ(window.find("zentrix-cli"), std::string::npos) << window;
        const std::string cli = ServiceOffText(service, TFrontEnd::CommandLine);
        EXPECT_NE(cli.find("zentrix-cli config set SERVICES"), std::string::npos) << cli;
    }
    test::TTempDir dir;
    test::TFakeUi ui;
    TMainSession session(dir.Path(), ui);
    int announced = 0;
    TSubscription s = session.Core().Changes().Subscribe(
        TReaction::Watcher, {TChange::ServicesChanged}, [&](const TChangeNote&) { ++announced; });
    TServiceSettings services;
    services.CatalogUrl = "https://catalog.example:8443";
    ASSERT_TRUE(session.Config().SaveServices(services).Ok());
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(session.Config().ServiceOffText(TOnlineService::Site),
              ServiceOffText(TOnlineService::Site, TFrontEnd::Window));
}

}  // namespace
}  // namespace zentrix
