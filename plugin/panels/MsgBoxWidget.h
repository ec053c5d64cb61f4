// One message box: the text with "Ok", or "Cancel" and "Ok" when confirming
// runs an action. It deletes itself when closed.
#pragma once

#include <functional>
#include <string>

#include "libxui/OrvanImgWindow.h"

class MsgBoxWidget : public OrvanImWindow {
public:
    // Creates, shows and centres a box; the window owns itself from then on.
    static MsgBoxWidget* create(const std::string& title, const std::string& message,
                                std::function<void()> okFunction);

    // The boxes open now, oldest first.
    static const std::vector<MsgBoxWidget*>& openBoxes();
    const std::string& getMessage() const { return m_message; }

    ~MsgBoxWidget() override;

protected:
    void configureImguiContext() override;
    void buildInterface() override;
    void onHide() override;

private:
    MsgBoxWidget(const std::string& title, const std::string& message, std::function<void()> okFunction);

    bool firstTime = true;
    std::string m_message;
    std::function<void()> m_MsgBox_f;
};
