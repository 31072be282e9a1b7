#!/usr/bin/python3
"""The playground in headless Chromium: types formulas as a user would and reads what the page
shows (value, German error with its place, the linter's findings, the typeset meaning, the
translations, table and plot). Screenshots go to the artefacts folder.

    browser_test.py PAGE_DIR ARTIFACTS_DIR
"""
import os
import pathlib
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

page = pathlib.Path(sys.argv[1]).resolve() / "index.html"
artifacts = pathlib.Path(sys.argv[2])
artifacts.mkdir(parents=True, exist_ok=True)
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def start():
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--no-first-run",
                 "--window-size=1200,1400", "--user-data-dir=" + tempfile.mkdtemp(prefix="kalvor-chromium-")):
        options.add_argument(flag)
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def type_into(driver, field, text):
    element = driver.find_element(By.ID, field)
    element.clear()
    element.send_keys(text)


def text(driver, element_id):
    return driver.find_element(By.ID, element_id).text


def translation(driver, notation):
    return driver.find_element(By.CSS_SELECTOR, f'.translation[data-notation="{notation}"] code').text


def latex_source(driver):
    # KaTeX keeps the source in its MathML annotation.
    annotations = driver.find_elements(By.CSS_SELECTOR, "#typeset annotation")
    return annotations[0].get_attribute("textContent") if annotations else ""


driver = start()
try:
    driver.get(page.as_uri())
    WebDriverWait(driver, 30).until(lambda d: d.find_element(By.TAG_NAME, "body").get_attribute("data-ready") == "1")
    check("extended format in software" in text(driver, "exactness"), "the page says how its numbers are computed")

    # A trap: the value, its finding underlined, the meaning typeset and translated.
    type_into(driver, "x", "1")
    type_into(driver, "formula", "SIN(X)^2")
    check(text(driver, "value") == "0.8414709848078965", f"SIN(X)^2 at X = 1 shows {text(driver, 'value')!r}")
    underlined = driver.find_elements(By.CSS_SELECTOR, "#view .finding")
    check(len(underlined) == 1 and underlined[0].text == "SIN", f"SIN is underlined: {[u.text for u in underlined]}")
    check("function-power" in text(driver, "findings"), "the finding function-power is listed")
    check(latex_source(driver) == r"\sin\left(x^{2}\right)", f"typeset meaning {latex_source(driver)!r}")
    check(driver.find_elements(By.CSS_SELECTOR, "#typeset .katex-html"), "KaTeX rendered the meaning")
    check(translation(driver, "python") == "math.sin(x ** 2)", f"Python {translation(driver, 'python')!r}")
    check(translation(driver, "c") == "sin(pow(x, 2))", f"C {translation(driver, 'c')!r}")
    check(driver.find_elements(By.CSS_SELECTOR, "#plot svg"), "the plot is drawn")
    check(len(driver.find_elements(By.CSS_SELECTOR, "#table tr")) == 14, "the table has 13 rows of X")
    driver.save_screenshot(str(artifacts / "playground-trap.png"))

    # A refused formula: the German text and the place of the bad character.
    type_into(driver, "formula", "1+2+@3")
    check(text(driver, "error") == "Fehler 12: Verwendung unzulässiger Zeichen", f"error shows {text(driver, 'error')!r}")
    place = driver.find_elements(By.CSS_SELECTOR, "#view .error-place")
    check(len(place) == 1 and place[0].text == "@", f"the place marked: {[p.text for p in place]}")
    driver.save_screenshot(str(artifacts / "playground-error.png"))

    # An error at this X only, Y and Z typed, the degree sign.
    type_into(driver, "x", "0")
    type_into(driver, "formula", "Y/X")
    check(text(driver, "error") == "Fehler 22: Division: (x / 0)", f"Y/X at 0 shows {text(driver, 'error')!r}")
    type_into(driver, "x", "90")
    type_into(driver, "y", "3")
    type_into(driver, "formula", "SIN((X)°)*Y")
    check(text(driver, "value") == "3", f"SIN((X)°)*Y shows {text(driver, 'value')!r}")
    check(translation(driver, "python") == "math.sin(math.radians(x)) * y", f"Python {translation(driver, 'python')!r}")

    # No standard expression: the translation says why.
    type_into(driver, "formula", "2X")
    check("digits join" in translation(driver, "latex"), f"2X refused: {translation(driver, 'latex')!r}")
    check("joined-number" in text(driver, "findings"), "the finding joined-number is listed")
    driver.save_screenshot(str(artifacts / "playground-refused.png"))

    # Every kind of LaTeX the translation writes renders without a KaTeX error.
    for formula in ("X^0.5", "X^Y", "RU(X/2)", "SIN((X+1)°)", "((X+1)!)", "ARCOTH(X)+LOGB2(X)+EXPB10(X)",
                    "ABS(X)-SQRT(Y)/(X*Z)", "ARSINH(X)*ARCOSH(Y)*ARTANH(Z)*ARCCOT(X)", "123456789012345678901*X"):
        type_into(driver, "formula", formula)
        rendered = driver.find_elements(By.CSS_SELECTOR, "#typeset .katex-html")
        errors = driver.find_elements(By.CSS_SELECTOR, "#typeset .katex-error")
        check(rendered and not errors, f"{formula}: KaTeX renders {latex_source(driver)!r}" +
              (f", error {errors[0].get_attribute('title')}" if errors else ""))
    driver.save_screenshot(str(artifacts / "playground-typeset.png"))
finally:
    driver.quit()

print(f"{len(failures)} failures; screenshots in {artifacts}")
sys.exit(1 if failures else 0)
