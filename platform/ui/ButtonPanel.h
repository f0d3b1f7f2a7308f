#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class Button;
class Label;

// The panel alerts and action sheets share: a title, a message and a column of buttons (two
// buttons of an alert stand side by side), shown over a layer that dims what lies behind
// and catches the touches there. Buttons are known by their index, in the order they were
// added; the cancel button is shown last. Subclasses say what a button press means and
// where the panel shows. Main thread only.
class ButtonPanel : public View {
public:
    enum class ButtonKind { Normal, Cancel, Destructive };

    const std::string& title() const { return m_title; }
    void setTitle(std::string title);
    const std::string& message() const { return m_message; }
    void setMessage(std::string message);

    // Adds a button; answers its index.
    int addButton(std::string title, ButtonKind kind = ButtonKind::Normal);
    int numberOfButtons() const { return static_cast<int>(m_buttons.size()); }
    std::string buttonTitle(int index) const;
    // The button of an index (nullptr when there is none), to press in tests and tools.
    Button* button(int index) const;
    // Whether the panel is on screen now.
    bool isVisible() const { return m_shown; }

    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void draw(GraphicsContext& context, const Rect& dirty) override;

protected:
    ButtonPanel(double width, bool twoSideBySide);
    void setButtonKind(int index, ButtonKind kind);

    // A button of the panel was tapped.
    virtual void buttonPressed(int index) = 0;

    // Puts the panel in host, centred in area (host coordinates), over a layer covering host
    // that dims it when asked; a touch on the layer calls outsideTouched when given.
    void present(View& host, const Rect& area, bool dims, std::function<void()> outsideTouched,
                 bool animated);
    // Takes the panel and its layer away; done runs once they are gone.
    void takeAway(bool animated, std::function<void()> done);

private:
    void update();

    double m_width;
    bool m_twoSideBySide;
    std::string m_title;
    std::string m_message;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<Label> m_messageLabel;
    std::vector<std::shared_ptr<Button>> m_buttons;
    std::vector<ButtonKind> m_kinds;
    std::shared_ptr<View> m_layer;
    bool m_shown = false;
};

} // namespace ui
