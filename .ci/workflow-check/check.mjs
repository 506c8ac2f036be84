// Reads a workflow as GitHub does, with GitHub's own parser, and fails on any
// error it reports, on an action that is not pinned to a full commit with its
// version in a comment, or on a step that cmd may run past a failing line.
// Otherwise it prints every line that the workflow's steps run, for the
// caller to compare.
import { readFileSync } from "node:fs";
import { register } from "node:module";

register("./json-import.mjs", import.meta.url);
const { parseWorkflow, convertWorkflowTemplate, NoOperationTraceWriter } = await import(
    "@actions/workflow-parser"
);

const [path] = process.argv.slice(2);
const content = readFileSync(path, "utf8");
const parsed = parseWorkflow({ name: path, content }, new NoOperationTraceWriter());
// The conversion, which GitHub runs before a workflow starts, reports the
// parser's errors along with its own.
const workflow = parsed.value && (await convertWorkflowTemplate(parsed.context, parsed.value));
const errors = workflow
    ? (workflow.errors ?? []).map((error) => error.Message)
    : parsed.context.errors.getErrors().map((error) => error.message);

// The version is only in the comment, so the pin is checked on its source line.
const lines = content.split("\n");
const steps = (workflow?.jobs ?? []).flatMap((job) => job.steps ?? []);
for (const step of steps.filter((step) => step.uses !== undefined)) {
    const line = step.uses.range.start.line;
    if (!/@[0-9a-f]{40} # v[0-9][0-9.]*$/.test(lines[line - 1].trimEnd())) {
        errors.push(`${path}:${line}: ${step.uses.value}: pin it to a full commit, # vX.Y after it`);
    }
}

// cmd gives a step the status of its last line alone, so every earlier line
// must stop the step itself when it fails. The shell comes from the step or
// from the job's defaults; one given by an expression may be cmd.
const mayBeCmd = (shell) =>
    shell !== undefined && (shell.isExpression || /^cmd$/i.test(shell.toString()));
const stopsOnFailure = (line) => /\|\| exit \/b 1$/.test(line.trimEnd());
for (const { value: job } of parsed.value?.find("jobs") ?? []) {
    const jobShell = job.find("defaults")?.find("run")?.find("shell");
    for (const step of job.find("steps") ?? []) {
        const run = step.find("run");
        if (run === undefined || !mayBeCmd(step.find("shell") ?? jobShell)) {
            continue;
        }
        const runLines = run.toString().trimEnd().split("\n");
        runLines.slice(0, -1).forEach((line, index) => {
            if (!stopsOnFailure(line)) {
                const at = run.range.start.line + 1 + index;
                errors.push(`${path}:${at}: cmd runs on past this line if it fails: ` +
                            `end it with "|| exit /b 1", or give it a step of its own`);
            }
        });
    }
}

if (errors.length > 0 || !workflow) {
    console.error(errors.join("\n") || `${path}: no workflow in it`);
    process.exit(1);
}
console.error(`${path}: ${workflow.jobs.length} jobs, ${steps.length} steps, no errors`);
for (const step of steps.filter((step) => step.run !== undefined)) {
    console.log(step.run.toString());
}
