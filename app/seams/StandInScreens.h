#pragma once

#include "app/seams/MusicShopScreen.h"
#include "app/seams/RegisterScreen.h"
#include "app/seams/StandInScreen.h"
#include "platform/foundation/RunLoop.h"

#include <vector>

// The titled stand-ins of the screens still to come that the shell talks to: each notes
// what it was asked in the running delegate's call log. One set, so one file.
namespace orvelle {

class StandInMusicShopViewController : public StandInScreen, public MusicShopScreen {
public:
    StandInMusicShopViewController();
    void showMusicTabAnimated(bool animated) override;

    std::vector<bool> musicTabRequests; // the animated flag of each request
};

// The start-up login prompt: it notes that it was shown and closes itself on the next turn.
class StandInRegisterViewController : public StandInScreen, public RegisterScreen {
public:
    StandInRegisterViewController();
    void setModalDelegate(KRModalControllerDelegate* delegate) override { m_delegate = delegate; }
    void viewDidAppear(bool animated) override;

private:
    KRModalControllerDelegate* m_delegate = nullptr;
    foundation::Timer m_close;
};

} // namespace orvelle
