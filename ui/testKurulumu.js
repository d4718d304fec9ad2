import { configure } from "@testing-library/dom";

// findBy… and waitFor wait for the page to settle. The suite runs beside the
// C++ build and tests on a loaded machine, where a render that takes 50 ms
// alone can take seconds: the default of one second turns load into false
// failures. This is how long a test may wait for a text, not a speed check.
configure({ asyncUtilTimeout: 10000 });
