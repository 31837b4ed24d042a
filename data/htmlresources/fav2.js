// The folder menu of the exported catalogue (left.htm): a click on a soft
// type opens or closes its list, the two buttons scroll the menu while held.
(function () {
  "use strict";

  function toggleFolder(folder) {
    var sub = document.getElementById(folder.id + "Sub");
    if (sub) {
      sub.classList.toggle("open");
    }
  }

  function markChosen(menu, item) {
    var chosen = menu.querySelectorAll(".subItem.chosen");
    for (var i = 0; i < chosen.length; i++) {
      chosen[i].classList.remove("chosen");
    }
    item.classList.add("chosen");
  }

  function holdToScroll(button, pane, step) {
    var timer = null;
    function stop() {
      if (timer !== null) {
        clearInterval(timer);
        timer = null;
      }
    }
    button.addEventListener("mousedown", function () {
      stop();
      pane.scrollTop += step;
      timer = setInterval(function () {
        pane.scrollTop += step;
      }, 50);
    });
    button.addEventListener("mouseup", stop);
    button.addEventListener("mouseleave", stop);
  }

  document.addEventListener("DOMContentLoaded", function () {
    var menu = document.getElementById("aMenu");
    if (!menu) {
      return; // a soft page: no menu on it
    }
    // The menu page fills its narrow frame alone: templates hide their
    // banners there (see fav2.css).
    document.body.classList.add("menuPage");
    menu.addEventListener("click", function (event) {
      var folder = event.target.closest(".topFolder, .subFolder");
      if (folder) {
        toggleFolder(folder);
        return;
      }
      var item = event.target.closest(".subItem");
      if (item) {
        markChosen(menu, item);
      }
    });
    var pane = menu.closest(".inner") || menu;
    var up = document.getElementById("aMenuUp");
    var down = document.getElementById("aMenuDown");
    if (up) {
      holdToScroll(up, pane, -16);
    }
    if (down) {
      holdToScroll(down, pane, 16);
    }
  });
})();
