#!/usr/bin/python3
"""The page's Analysis section in a headless Chromium: it appears with a design and follows each
new one, its downloads are the bytes korvane-replay --analysis writes for the same design and
figures, its figures are remembered for each driver, designs pin beside the latest, and a screen
reader gets each plot as a table; the program's screen stays as the runner draws it."""
import os
import sys
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from page_case import MEASURED, PageCase  # noqa: E402
from replay import replay, typed  # noqa: E402

MEASURED_VENTED = MEASURED + "2\n\n\n\nnny"  # item 1's driver in item 2's box, drawn
VENTED = " 2WOOFER\n0.4\n2\n30\nnyy"  # a driver typed in, item 2 printed and drawn
SEALED = " 4WOOFER\n0.35\n2\n30\n0.707\nny"  # from a drawn graph: item 4 drawn
EXPORTS = (".frd", ".zma", ".csv", ".svg")


class AnalysisTest(PageCase):
    def section(self):
        return self.driver.find_element(By.ID, "analysis")

    def field(self, name):
        return self.driver.find_element(By.CSS_SELECTOR, f"#analysis-inputs [name='{name}']")

    def give(self, figures):
        """Types each figure into its field of the form, after erasing what it held."""
        for name, value in figures.items():
            field = self.field(name)
            if field.tag_name == "select":
                Select(field).select_by_value(value)
            else:
                field.send_keys(Keys.CONTROL + "a")
                field.send_keys(Keys.DELETE)
                field.send_keys(value)

    def texts(self, selector):
        return self.driver.execute_script(
            "return Array.from(document.querySelectorAll(arguments[0]), (e) => e.textContent)",
            selector)

    def downloads_match_the_runner(self, figures, options, units="classic"):
        self.assertFalse(self.section().is_displayed())
        self.type(MEASURED_VENTED)
        self.assertTrue(self.section().is_displayed())
        Select(self.driver.find_element(By.ID, "analysis-units")).select_by_value(units)
        self.give(figures)
        self.assertEqual(self.texts("#analysis-problem"), [""])
        expected = replay(typed(MEASURED_VENTED), self.folder.name, "png", analysis=options)
        for extension in EXPORTS:
            self.driver.find_element(By.CSS_SELECTOR, f"[data-export='{extension}']").click()
            self.assertEqual(self.browser.downloaded("DESIGN01" + extension.upper()),
                             expected["analysis"][extension], extension)
        # The program's screen is the runner's, whatever the panel shows. The buttons keep the
        # focus, so the screen is clicked first, as a user would before PrtSc.
        self.driver.find_element(By.ID, "screen").click()
        self.press_print_screen()
        self.assertEqual(self.browser.downloaded("SCREEN01.PNG"), expected["png"])

    def test_the_downloads_are_the_runners_bytes_in_the_classic_units(self):
        self.downloads_match_the_runner(
            {"drive": "10", "cone": "6.5", "xmax": "4", "portDiameter": "3", "ports": "2"},
            ["--power", "10", "--cone-diameter", "6.5", "--xmax", "4", "--port-diameter", "3",
             "--ports", "2"])

    def test_the_downloads_are_the_runners_bytes_in_metric_units_with_volts_and_an_area(self):
        self.downloads_match_the_runner(
            {"re": "6.2", "driveKind": "volts", "drive": "4", "coneKind": "area", "cone": "130",
             "xmax": "4", "portDiameter": "7.62", "portLimit": "12"},
            ["--re", "6.2", "--volts", "4", "--cone-area", "130", "--xmax", "4",
             "--port-diameter", repr(7.62 / 2.54), "--port-limit", "12"], units="metric")

    def test_the_section_follows_each_design_and_says_why_figures_do_not_fit(self):
        self.type(VENTED)
        self.assertEqual(self.texts("#analysis-design"),
                         ["WOOFER in a vented box of 1.94 cubic feet, tuned to 30.37 Hz"])
        self.assertTrue(self.driver.find_element(By.ID, "analysis-port").is_displayed())
        self.assertEqual(self.texts("#analysis figcaption"),
                         ["Level (dB)", "Phase (degrees)", "Group delay (ms)"])
        self.give({"re": "six"})
        self.assertEqual(self.texts("#analysis-problem"), ["RE: type a number of at least 0"])
        self.assertEqual(self.texts("#analysis figcaption"), [])
        self.give({"re": "6", "qes": "0.3"})
        self.assertEqual(self.texts("#analysis-problem"),
                         ["QES must be above the design's QTS of 0.4000"])
        self.give({"qes": "0.5", "cone": "6.5", "xmax": "3", "portDiameter": "2"})
        self.assertEqual(self.texts("#analysis figcaption"),
                         ["Level (dB)", "Phase (degrees)", "Group delay (ms)", "Impedance (ohms)",
                          "Cone excursion (mm)", "Port air speed (ft/s)"])
        self.type(SEALED)
        self.assertEqual(self.texts("#analysis-design"),
                         ["WOOFER in a sealed box of 0.65 cubic feet, fc 60.57 Hz, Qtc 0.707"])
        self.assertFalse(self.driver.find_element(By.ID, "analysis-port").is_displayed())
        self.assertNotIn("Port air speed (ft/s)", self.texts("#analysis figcaption"))

    def test_figures_are_remembered_for_each_driver_and_the_units_for_the_page(self):
        self.type(MEASURED_VENTED)
        self.give({"re": "6.5", "cone": "6.5", "portDiameter": "3"})
        Select(self.driver.find_element(By.ID, "analysis-units")).select_by_value("metric")
        # The same figures, shown in the new units.
        self.assertEqual([self.field(n).get_attribute("value")
                          for n in ("re", "cone", "portDiameter")],
                         ["6.5", "16.51", "7.62"])
        self.open()
        self.type(MEASURED_VENTED)
        self.assertEqual(Select(self.driver.find_element(By.ID, "analysis-units"))
                         .first_selected_option.get_attribute("value"), "metric")
        self.assertEqual([self.field(n).get_attribute("value")
                          for n in ("re", "cone", "portDiameter")],
                         ["6.5", "16.51", "7.62"])
        self.type(VENTED)  # another driver's name: nothing remembered for it
        self.assertEqual([self.field(n).get_attribute("value")
                          for n in ("re", "cone", "portDiameter")],
                         ["", "", ""])

    def test_pinned_designs_are_drawn_with_the_latest_and_the_cursor_reads_them_all(self):
        self.type(VENTED)
        pin = self.driver.find_element(By.ID, "analysis-pin")
        pin.click()
        self.type(SEALED)
        self.assertEqual(self.texts("#analysis-pins .name"),
                         ["A: WOOFER in a vented box of 1.94 cubic feet, tuned to 30.37 Hz"])
        level = self.driver.find_element(By.CSS_SELECTOR, "#analysis figure svg")
        self.assertEqual(len(level.find_elements(By.CSS_SELECTOR, "path.curve")), 2)
        level.send_keys(Keys.END)
        readout = self.driver.find_element(By.CSS_SELECTOR, "#analysis figure .readout")
        self.assertRegex(readout.text, r"^1000\.0 Hz: Latest -?\d+\.\d\d dB, A -?\d+\.\d\d dB$")
        ActionChains(self.driver).move_to_element_with_offset(
            level, -level.size["width"] // 2 + 1, 0).click().perform()
        self.assertRegex(readout.text, r"^10\.\d\d Hz: Latest -\d+\.\d\d dB, A -\d+\.\d\d dB$")
        for _ in range(3):
            pin.click()
        self.assertEqual([t[0] for t in self.texts("#analysis-pins .name")], list("ABCD"))
        self.assertFalse(pin.is_enabled())
        self.click_in_list("analysis-pins", self.texts("#analysis-pins .name")[1], "Unpin")
        self.assertEqual([t[0] for t in self.texts("#analysis-pins .name")], list("ACD"))
        self.assertTrue(pin.is_enabled())

    def test_a_screen_reader_gets_each_plot_as_a_table_and_the_figures_as_text(self):
        self.type(MEASURED_VENTED)
        expected = replay(typed(MEASURED_VENTED), self.folder.name, analysis=[])
        csv = expected["analysis"][".csv"].decode().split("\r\n")
        frd = expected["analysis"][".frd"].decode()
        figures = self.texts("#analysis-figures li")
        self.assertTrue(figures[0].startswith("Level: -3 dB at 16.53 Hz, -6 dB at 15.62 Hz"))
        self.assertIn("-3 dB at 16.53 Hz, -6 dB at 15.62 Hz", frd)
        self.assertEqual(figures[1], "Driver: RE 6.00 ohms, Qes 0.7735, Qms 3.8676 "
                                     "(item 1's measurement)")
        svgs = self.driver.find_elements(By.CSS_SELECTOR, "#analysis figure svg")
        self.assertEqual(svgs[0].get_attribute("aria-label"),
                         "Level in dB from 10 Hz to 1 kHz; its table follows")
        tables = self.driver.find_elements(By.CSS_SELECTOR, "#analysis figure table")
        self.assertEqual(len(tables), len(svgs))
        rows = self.driver.execute_script(
            "return Array.from(arguments[0].rows,"
            " (r) => Array.from(r.cells, (c) => c.textContent))",
            tables[3])
        self.assertEqual(rows[0], ["Frequency (Hz)", "Impedance (ohms)"])
        self.assertEqual(len(rows), 1 + 21)  # ten rows a decade, 10 Hz to 1 kHz
        for row, line in ((rows[1], csv[1]), (rows[-1], csv[-2])):
            columns = line.split(",")
            self.assertEqual(row, [f"{float(columns[0]):.1f}", f"{float(columns[5]):.2f}"])


if __name__ == "__main__":
    unittest.main()
