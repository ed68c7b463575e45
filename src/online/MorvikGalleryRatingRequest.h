#pragma once

#include <memory>

#include "online/MorvikGalleryConnection.h"
#include "widgets/MorvikRowMenu.h"

class MorvikGalleryOnlineMenu;

// Sends the stars chosen for a clip under a progress panel and tells the user what the
// server made of the vote. Nobody needs to keep it: its connection does until the
// answer, and it keeps the row menu that asked until then.
class MorvikGalleryRatingRequest : public MorvikGalleryConnection {
public:
    static constexpr const char* path = "/php/rating.php";

    static std::shared_ptr<MorvikGalleryRatingRequest> create();

    MorvikGalleryOnlineMenu* onlineMenu() const;
    void setOnlineMenu(MorvikGalleryOnlineMenu* menu);

    void postRatingForId(int galleryId, int stars);

protected:
    void answerReceived(const QByteArray& answer) override;
    void connectionFailed(const std::optional<platform::net::NetworkError>& error) override;

private:
    MorvikGalleryRatingRequest() = default;
    QWidget* galleryView() const;
    void closeProgress();
    void showAlert(const char* title, const char* message) const;

    MorvikRowMenu::Hold m_onlineMenu;
};
