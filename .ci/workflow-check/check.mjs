// Reads a workflow as GitHub does, with GitHub's own parser, and fails on
// any error it reports, or on a step whose action is not pinned to a commit.
// With --runs, it prints instead every line that the workflow's steps run.
import { readFileSync } from "node:fs";
import { register } from "node:module";

register("./json-import.mjs", import.meta.url);
const { parseWorkflow, convertWorkflowTemplate, NoOperationTraceWriter } = await import(
    "@actions/workflow-parser"
);

const [path, mode] = process.argv.slice(2);
const parsed = parseWorkflow(
    { name: path, content: readFileSync(path, "utf8") },
    new NoOperationTraceWriter(),
);
// The conversion, which GitHub runs before a workflow starts, reports the
// parser's errors along with its own.
const workflow = parsed.value && (await convertWorkflowTemplate(parsed.context, parsed.value));
const errors = workflow
    ? (workflow.errors ?? []).map((error) => error.Message)
    : parsed.context.errors.getErrors().map((error) => error.message);

const steps = (workflow?.jobs ?? []).flatMap((job) => job.steps ?? []);
for (const step of steps) {
    const uses = step.uses?.value;
    if (uses !== undefined && !/^[^@\s]+@[0-9a-f]{40}$/.test(uses)) {
        errors.push(`${path}: ${uses} is not pinned to a full commit`);
    }
}

if (errors.length > 0 || !workflow) {
    console.error(errors.join("\n") || `${path}: no workflow in it`);
    process.exit(1);
}
if (mode === "--runs") {
    for (const step of steps.filter((step) => step.run !== undefined)) {
        console.log(step.run.toString());
    }
} else {
    console.log(`${path}: ${workflow.jobs.length} jobs, ${steps.length} steps, no errors`);
}
