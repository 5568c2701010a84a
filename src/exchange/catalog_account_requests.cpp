/*
 * Two account requests to a catalog service, each posting a form and reading one value from the
 * reply's rows.
 */
#include "exchange/catalog_account_requests.h"

namespace zentrix {

int32_t ClaimCatalogEntries(const TServiceTarget& target, const TServiceIdentity& identity,
                            const std::string& code) {
    std::vector<std::string> fields = {PlainField("claim_code", code)};
    for (auto& f : IdentityFields(identity, identity.lcid)) fields.push_back(std::move(f));
    int32_t claimed = 0;
    // When the reply has several rows the last one's value wins; a reply with no rows gives 0.
    for (const auto& row : ReplyRows(PostService(target, "acc_claim.php", fields)))
        claimed = IntElement(row, "claimed");
    return claimed;
}

bool MoveCatalogAccount(const TServiceTarget& target, const TServiceIdentity& identity,
                        const std::string& accountKey) {
    const std::string reply = PostService(
        target, "acc_rekey.php", {AccountKeyField(identity), PlainField("cl_oldkey", accountKey)});
    bool moved = false;
    // Only a value of exactly 1 in the last row counts as moved; a reply with no rows gives false.
    for (const auto& row : ReplyRows(reply)) moved = IntElement(row, "moved") == 1;
    return moved;
}

}  // namespace zentrix
